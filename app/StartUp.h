#pragma once

class TavelinApplication;
struct StartOptions;

// The program entry: single instance, the windows in their order, the first refresh cycle, and the
// event loop. Returns the process's exit code.
int runTavelin(TavelinApplication& application, const StartOptions& options);

// Makes the program's built-in pictures and sounds reachable; the program does it first thing, and
// tests that show them do it too.
void initTavelinResources();
