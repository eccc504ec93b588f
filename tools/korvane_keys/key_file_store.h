// Reading a key file to change it, and saving the change so that nothing is
// ever lost: the new file is written beside the old one and takes its place
// in one step. While the game runs it holds the key file open, and then
// Windows lets others write the file but not replace it; the file is then
// written in place, after a copy of the old one is kept.
#pragma once

#include <string>

struct StoredKeyFile {
    bool exists = false;
    std::string content;
};

// False, with the reason in `error`, for a folder, a file that cannot be
// read, or one saved as UTF-16. A missing file is read as a new, empty one.
bool loadKeyFileForEdit(const std::string &path, StoredKeyFile &file, std::string &error);

struct SavedKeyFile {
    bool inPlace = false; // the file was held open: written in place
    std::string backup;   // then the copy of the old file
};

// Writes `content` as the file at `path`, whose old state is `old`.
bool saveKeyFile(const std::string &path, const std::string &content, const StoredKeyFile &old,
                 SavedKeyFile &saved, std::string &error);

// The name of the temporary file the new content is written to, and of the
// copy kept when the file must be written in place.
inline std::string newKeyFilePath(const std::string &path) { return path + ".new"; }
inline std::string backupKeyFilePath(const std::string &path) { return path + ".bak"; }
