#pragma once

#include <exception>
#include <QString>
#include <utility>

// Hands a failure to the application's exception hook (the core's reportError).
void reportToExceptionHook(const QString& message);

// Wraps a handler so that an exception ends the handler and goes to the exception hook right there,
// instead of unwinding through the toolkit's own event code.
template <typename Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)](auto&&...) {
        try {
            handler();
        } catch (const std::exception& exception) {
            reportToExceptionHook(QString::fromUtf8(exception.what()));
        }
    };
}
