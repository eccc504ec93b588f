// Where the plugin looks for its key file, said where a player may have put
// the file in the wrong folder: a key file that is "OK" does nothing from a
// folder the game does not run in.
#pragma once

#include <string>

// For the key file at `path` (as given): a note when neither Korvane.asi nor
// ScriptHookV.dll is beside it, in the Windows build, where the game's folder
// holds them; empty otherwise, and always elsewhere.
std::string gameFolderNote(const std::string &path);
