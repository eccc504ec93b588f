// Reading a key file to change it, and saving the change so that nothing is
// ever lost. One lock is held from the read to the save, so two programs
// never interleave their edits. A file that may not be changed, or is not a
// regular file, is refused before anything is written. The new file is
// written beside the old one and takes its place in one step
// (tools/safe_write). A file with other names (hard links), and on Windows a
// file the game holds open, cannot be replaced without splitting it from its
// other names or the game: it is written in place, after a copy of the old
// one is kept under a free name.
#pragma once

#include "tools/safe_write/safe_write.h"

#include <filesystem>
#include <memory>
#include <string>

struct KeyFileLock;

struct StoredKeyFile {
    std::filesystem::path path;
    bool exists = false;
    std::shared_ptr<KeyFileLock> lock; // held while any copy of this lives
};

// Locks the key file at `path` (UTF-8) and checks that it may be changed,
// without reading it. A missing file may be made. False, with the reason and
// the cure in `error`, for a folder, anything but a regular file, a file that
// may not be written, one saved as UTF-16, or one that another program is
// changing (the wait for it is brief).
bool openKeyFileForEdit(const std::string &path, StoredKeyFile &file, std::string &error);

struct SavedKeyFile {
    bool inPlace = false;  // written in place, the old file copied to `backup`
    bool heldOpen = false; // because the game holds it open (else: it has other names)
    std::string backup;
};

// Saves what `produce` writes as the new key file; `old` is the opened file,
// still locked. `produce` may read the old file while it writes: the file is
// not touched before the new content is whole. On failure the file is as it
// was (or, if it could not be put back, its copy is named in `error`).
bool saveKeyFile(const StoredKeyFile &old, const ProduceContent &produce, SavedKeyFile &saved,
                 std::string &error);

// The message of a second writer, which stops after waiting briefly.
inline constexpr char keyFileBusy[] = "the key file is being changed by another program";
// The cure when the user may make no file in the key file's folder, after the
// system's reason.
inline constexpr char folderNotWritable[] =
    ": you may not make files in its folder, which saving it safely needs; ask the folder's "
    "owner, or change it as the user the folder belongs to";

// The platform's part (key_file_store_posix.cpp, key_file_store_windows.cpp).
// The lock, taken on the file that `file` names; null, with the reason, when
// another program holds it past the wait or it cannot be taken.
std::shared_ptr<KeyFileLock> lockKeyFile(const std::filesystem::path &file, std::string &error);
// Empty when the existing regular file may be read and written; else why
// not, and the cure. Nothing about the file is changed to allow it.
std::string editRefusal(const std::filesystem::path &file);
// Whether a rename over the file would split it from other names, or from the
// game that holds it open; `heldOpen` says which.
bool mustWriteInPlace(const std::filesystem::path &file, bool &heldOpen);
