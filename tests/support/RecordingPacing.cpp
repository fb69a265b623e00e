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
}

RecordingPacing::~RecordingPacing()
{
    Pacing::setPauseFunction(m_previous);
}
