#pragma once

#include <memory>
#include <QString>

class Autostart;

// The login start of the system the tests run on, as the system itself reads it: on Linux the
// desktop entry in a configuration folder of the test's own, on Windows the Run key value, restored
// to what it was when the object ends.
class SystemLoginStart
{
public:
    SystemLoginStart();
    ~SystemLoginStart();
    SystemLoginStart(const SystemLoginStart&) = delete;
    SystemLoginStart& operator=(const SystemLoginStart&) = delete;

    Autostart& autostart();
    bool entryExists() const;
    // The command line the system runs at login; empty without an entry.
    QString command() const;
    // Whether the system's own checker accepts the entry (where it has one).
    bool entryIsValid() const;
    // Takes the entry away behind the program's back, as a user or a tidying tool does.
    bool removeByHand();

private:
    struct System;
    std::unique_ptr<System> m_system;
};
