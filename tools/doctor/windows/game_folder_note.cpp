/*
 * Looks beside a key file for either of two files and returns a warning only when both are absent.
 */
#include "tools/doctor/game_folder_note.h"

#include "config/key_file.h"
#include "tools/key_file/key_file_name.h"

#include <filesystem>
#include <system_error>

std::string gameFolderNote(const std::string &path) {
    namespace fs = std::filesystem;
    const std::string name = fileNameOf(path);
    // Cut by length, so the name must be the tail of the path; a bare name leaves nothing, and the
    // current directory is searched.
    const fs::path folder = fs::u8path(path.substr(0, path.size() - name.size()));
    const fs::path here = folder.empty() ? fs::path(".") : folder;
    std::error_code error;
    for (const char *beside : {"Korvane.asi", "ScriptHookV.dll"})
        if (fs::exists(here / beside, error)) return {};
    return "neither Korvane.asi nor ScriptHookV.dll is beside this file: the plugin reads " +
           std::string(keyFileName) + " from " + keyFileFolder +
           ", which holds ScriptHookV.dll and Korvane.asi.";
}
