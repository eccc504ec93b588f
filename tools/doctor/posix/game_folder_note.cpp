#include "tools/doctor/game_folder_note.h"

// The simulator's folders hold no game: nothing to say.
std::string gameFolderNote(const std::string &) { return {}; }
