#pragma once

// Qt compiles regular expressions to machine code that runs on a stack it keeps per thread, and in
// the MinGW build that stack goes wrong when a thread that matched ends: a thread made with
// std::thread crashed as it ended, and a process whose thread-pool threads had matched hung as it
// closed. Qt's interpreter needs no such stack, and the program's patterns (file names, folder
// listings) are short enough that nobody notices the difference. Other systems keep the compiler.
// Call before the first regular expression is used; a QT_ENABLE_REGEXP_JIT the user set is kept.
void matchRegularExpressionsSafelyOnEveryThread();
