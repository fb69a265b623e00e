#include "support/RecordingPacing.h"

#include <QCoreApplication>

RecordingPacing::RecordingPacing()
{
    m_previous = Pacing::setPauseFunction([this](int milliseconds, const Pacing::WakeUp* wakeUp) {
        pauses.append(milliseconds);
        if (onPause) {
            onPause();
        }
        QCoreApplication::processEvents();
        endedByBell.append(wakeUp != nullptr && wakeUp->hasRung());
    });
}

RecordingPacing::~RecordingPacing()
{
    Pacing::setPauseFunction(m_previous);
}
