#include "app/WindowFade.h"

#include "pacing/Pacing.h"
#include "platform/WindowOpacity.h"

#include <QWidget>

namespace {

constexpr int Opaque = 255;
constexpr int FadeStep = 10;
constexpr int FadeStepPause = 50;

void fadeStep(QWidget& window, int alpha)
{
    window.setWindowOpacity(static_cast<double>(alpha) / Opaque);
    Pacing::processPendingEvents();
    Pacing::pause(FadeStepPause);
}

} // namespace

void setWindowOpacityWhereSupported(QWidget& window, double opacity)
{
    if (windowOpacitySupported()) {
        window.setWindowOpacity(opacity);
    }
}

void fadeWindowIn(QWidget& window)
{
    if (!windowOpacitySupported()) {
        return;
    }
    for (int alpha = 0; alpha < Opaque; alpha += FadeStep) {
        fadeStep(window, alpha);
    }
    // The steps stop at 250, as the next one would overshoot: full opacity is set on its own.
    window.setWindowOpacity(1.0);
}

void fadeWindowOut(QWidget& window)
{
    if (!windowOpacitySupported()) {
        return;
    }
    for (int alpha = Opaque; alpha > 1; alpha -= FadeStep) {
        fadeStep(window, alpha);
    }
}
