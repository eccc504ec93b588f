// The folder this program was started from, where a player keeps
// korvane-keys.exe beside the game's files.
#pragma once

#include <string>

// Empty when the system does not say.
std::string programFolder();
