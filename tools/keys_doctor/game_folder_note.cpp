/*
 * Holds the wording for where the plugin opens its key file.
 */
#include "tools/keys_doctor/game_folder_note.h"

const char gameFolderSentence[] =
    "the plugin opens the key file in the game's current folder, normally the folder that holds "
    "the game, ScriptHookV.dll and Korvane.asi";
