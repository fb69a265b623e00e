#pragma once

#include "pacing/Pacing.h"

#include <QList>

// Replaces the program's waits for as long as it lives: records each pause and each wait after a
// timed step. A pause returns at once, after running the events that are pending (as the real wait
// would); a step's wait takes no time, so the next step follows once the pending events have run.
class RecordingPacing
{
public:
    RecordingPacing();
    ~RecordingPacing();
    RecordingPacing(const RecordingPacing&) = delete;
    RecordingPacing& operator=(const RecordingPacing&) = delete;

    // The pauses and the steps' waits, in milliseconds, in the order they began.
    QList<int> pauses;
    // Called as each pause or wait begins, before events are processed; may be empty.
    std::function<void()> onPause;

private:
    Pacing::PauseFunction m_previous;
    Pacing::StepWaitFunction m_previousStepWait;
};
