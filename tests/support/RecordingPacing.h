#pragma once

#include "pacing/Pacing.h"

#include <QList>

// Replaces the program's wait for as long as it lives: records each pause and returns at once,
// after running the events that are pending (as the real wait would).
class RecordingPacing
{
public:
    RecordingPacing();
    ~RecordingPacing();
    RecordingPacing(const RecordingPacing&) = delete;
    RecordingPacing& operator=(const RecordingPacing&) = delete;

    QList<int> pauses;
    // For each pause, whether it was given a bell that had rung by the time it returned: a real
    // pause would have ended then rather than at its time.
    QList<bool> endedByBell;
    // Called at each pause, before events are processed; may be empty.
    std::function<void()> onPause;

private:
    Pacing::PauseFunction m_previous;
};
