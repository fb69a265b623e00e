#pragma once

#include "config/ProxyPassword.h"
#include "config/Settings.h"

#include <functional>
#include <QString>

class Autostart;
class Logs;
class Prompts;
class RefreshTimer;
class ShellOpen;
struct CycleState;
struct Settings;

// What the settings pages' apply buttons reach: the in-memory settings and the cycle state, the
// settings file, the refresh timer and cycle, the dialogs and the login start. Owned by the main window.
struct PageContext
{
    Settings& settings;
    CycleState& state;
    Logs& logs;
    RefreshTimer& timer;
    Prompts& prompts;
    ProxyPassword::Keeper& proxyPassword;
    ShellOpen& shell;
    Autostart& autostart;
    // Starts the timer and runs one refresh cycle at once.
    std::function<void()> startTimerAndRunCycle;

    QString settingsFilePath() const;
    // Writes one key of the settings file at once; throws "Unable to write to ..." when refused.
    void writeSetting(SettingKey key, const QString& value) const;
};

// A folder box names an existing folder; an empty box names none.
bool namesExistingFolder(const QString& folder);
