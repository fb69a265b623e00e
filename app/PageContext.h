#pragma once

#include <QString>

class AppCore;
class Autostart;
class Prompts;
class ShellOpen;

// What the settings pages' buttons reach: the program's core, whose apply operations store the
// settings, and the dialogs, the shell and the login start. Owned by the main window.
struct PageContext
{
    AppCore& core;
    Prompts& prompts;
    ShellOpen& shell;
    Autostart& autostart;
};

// A folder box names an existing folder; an empty box names none.
bool namesExistingFolder(const QString& folder);
