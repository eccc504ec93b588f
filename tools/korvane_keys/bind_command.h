// korvane-keys bind [--force] [FILE]: binds the clutch and the four gears by pressing
// them, then saves as set does.
#pragma once

#include "tools/korvane_keys/key_presses.h"

#include <string>

// Asks for each key in turn from `presses`; Esc leaves the file as it was.
// Returns the exit status: 0 saved (or nothing to change), 1 cancelled or a
// file that could not be used, 2 a new file of a name the plugin never
// reads (unless `force`), refused before anything is asked.
int runBind(const std::string &path, KeyPresses &presses, const char *program, bool force = false);
