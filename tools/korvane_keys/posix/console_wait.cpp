// Elsewhere than Windows the program always runs in a terminal that outlives
// it, so there is nothing to keep open.
#include "tools/korvane_keys/console_wait.h"

bool consoleClosesOnExit() { return false; }

void waitForEnter() {}
