/*
 * Adds window fades to a TimedSteps queue. Each step sets one opacity and then waits 50 ms. When
 * the platform cannot set window opacity, no steps are added.
 */
#include "app/WindowFade.h"

#include "pacing/TimedSteps.h"
#include "platform/WindowOpacity.h"

#include <QWidget>

namespace {

constexpr int Opaque = 255;
constexpr int FadeStep = 10;
constexpr int FadeStepPause = 50;

void addFadeStep(TimedSteps& steps, QWidget& window, int alpha)
{
    // The window is captured by reference and alpha by value; for example, alpha 130 gives an
    // opacity of about 0.51.
    steps.add([&window, alpha] { window.setWindowOpacity(static_cast<double>(alpha) / Opaque); },
              FadeStepPause);
}

} // namespace

void setWindowOpacityWhereSupported(QWidget& window, double opacity)
{
    if (windowOpacitySupported()) {
        window.setWindowOpacity(opacity);
    }
}

void addFadeIn(TimedSteps& steps, QWidget& window)
{
    if (!windowOpacitySupported()) {
        return;
    }
    // Steps go 0 through 250, which is 26 steps.
    for (int alpha = 0; alpha < Opaque; alpha += FadeStep) {
        addFadeStep(steps, window, alpha);
    }
    // The steps stop at 250, as the next one would overshoot: full opacity is set on its own.
    steps.add([&window] { window.setWindowOpacity(1.0); });
}

void addFadeOut(TimedSteps& steps, QWidget& window)
{
    if (!windowOpacitySupported()) {
        return;
    }
    for (int alpha = Opaque; alpha > 1; alpha -= FadeStep) {
        addFadeStep(steps, window, alpha);
    }
}
