#pragma once

#include "pacing/Pacing.h"

#include <QList>

// Replaces the waits after timed steps for as long as it lives and records each of them. A step's wait
// takes no time, so the next step follows once the pending events have run.
class RecordingPacing
{
public:
    RecordingPacing();
    ~RecordingPacing();
    RecordingPacing(const RecordingPacing&) = delete;
    RecordingPacing& operator=(const RecordingPacing&) = delete;

    // The steps' waits, in milliseconds, in the order they began.
    QList<int> pauses;
    // Called as each wait begins; may be empty.
    std::function<void()> onPause;

private:
    Pacing::StepWaitFunction m_previousStepWait;
};
