#pragma once

// The program's single-instance lock, "ApplicationMutex". The system releases it when the owning
// process ends, also after a crash, so a dead instance never blocks the next start.
class SingleInstance
{
public:
    virtual ~SingleInstance() = default;

    // Takes the lock without waiting. False when another live process holds it.
    virtual bool tryAcquire() = 0;
};
