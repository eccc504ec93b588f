#include "tools/doctor/platform_notes.h"

// The simulator's folders hold no game: nothing to say.
std::string gameFolderNote(const std::string &) { return {}; }

// No program's hold keeps a file from being read here.
Failure openFailure(const std::filesystem::path &, int error) { return systemFailure(error); }
