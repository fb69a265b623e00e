#pragma once

#include <functional>
#include <QApplication>

// The application object. Every event handler runs inside notify(), so an exception that escapes a
// handler ends up here: it goes to the installed exception hook (the core's reportError),
// is never shown, and the program goes on.
class TavelinApplication : public QApplication
{
    Q_OBJECT
public:
    using ExceptionHook = std::function<void(const QString& message)>;

    TavelinApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    void setExceptionHook(ExceptionHook hook) { m_exceptionHook = std::move(hook); }
    // Runs the hook (or writes to standard error before one is installed).
    void reportException(const QString& message);

private:
    ExceptionHook m_exceptionHook;
};
