#include "support/RecordingPacing.h"

#include <QCoreApplication>

RecordingPacing::RecordingPacing()
{
    m_previous = Pacing::setPauseFunction([this](int milliseconds) {
        pauses.append(milliseconds);
        if (onPause) {
            onPause();
        }
        QCoreApplication::processEvents();
    });
    m_previousStepWait = Pacing::setStepWaitFunction([this](int milliseconds) {
        pauses.append(milliseconds);
        if (onPause) {
            onPause();
        }
        return 0;
    });
}

RecordingPacing::~RecordingPacing()
{
    Pacing::setStepWaitFunction(m_previousStepWait);
    Pacing::setPauseFunction(m_previous);
}
