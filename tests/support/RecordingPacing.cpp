/*
 * Swaps in a recording step wait and puts back the previous one on destruction, so overlapping
 * instances must end in reverse order.
 */
#include "support/RecordingPacing.h"

RecordingPacing::RecordingPacing()
{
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
}
