#pragma once

#include <QString>

// The program's memory holds the proxy password (and, while a request runs, its credentials as the
// proxy sees them): as password managers do, no core dump may write it to disk and no other process
// of the user may read it (ptrace, /proc/<pid>/mem). Called first thing in main. With
// TAVELIN_KEEP_CORE_DUMPS=1 in the environment both stay as they were, for debugging. Returns an
// error text, empty when all went well or nothing was to be done.
QString preventCoreDumps();
