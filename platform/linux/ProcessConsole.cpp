#include "platform/ProcessConsole.h"

// A Linux program writes to the terminal that started it as it is.
void joinParentConsole() {}
