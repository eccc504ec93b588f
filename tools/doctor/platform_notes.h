// What the doctor says that differs between Windows and elsewhere: where the
// plugin looks for its key file, and why a key file could not be opened.
#pragma once

#include "tools/failure/failure.h"

#include <filesystem>
#include <string>

// For the key file at `path` (as given): a note when neither Korvane.asi nor
// ScriptHookV.dll is beside it, in the Windows build, where the game's folder
// holds them (a key file that is "OK" does nothing from a folder the game
// does not run in); empty otherwise, and always elsewhere.
std::string gameFolderNote(const std::string &path);

// For the file at `file`, whose open failed with `error` (errno): the
// system's error; on Windows, for a file that another program holds open
// sharing no reads, Problem::HeldUnreadable.
Failure openFailure(const std::filesystem::path &file, int error);
