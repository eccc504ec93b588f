// The one name the plugin reads its keys from. Explorer hides the end of
// known file names, so "Korvaneconfig.ini.txt" looks right to a player and
// is never read: the doctor and the double-clicked program say so.
#pragma once

#include "tools/failure/failure.h"

#include <cstdint>
#include <string>
#include <vector>

// Where the plugin looks for the key file: it opens the name relative to the
// game process's current folder, which a shortcut or launcher may change.
inline constexpr char keyFileFolder[] = "the game's current folder, normally the game's own folder";

// True for a file name the plugin reads: Korvaneconfig.ini, in any case
// (Windows file names ignore case).
bool isKeyFileName(const std::string &name);

// The files korvane-keys itself puts beside a key file: its lock
// (Korvaneconfig.ini.lock), a save's temporary (Korvaneconfig.ini.k3x9q0m2ab.tmp),
// the old file that Windows' replace moves aside for a moment
// (Korvaneconfig.ini.k3x9q0m2ab.old) and the copies a save keeps
// (Korvaneconfig.ini.bak, .bak.1, ...). None of them is a key file a player
// misnamed.
enum class OwnFile : std::uint8_t { None, Lock, Temporary, Aside, KeptCopy };
OwnFile ownFileOf(const std::string &name);

inline constexpr char lockSuffix[] = ".lock";
// The name of the Nth copy a save keeps, after the file's own: ".bak", ".bak.1".
std::string keptCopySuffix(int n);

// A near miss of that name, such as "Korvaneconfig.ini.txt" or
// "Korvaneconfig (2).ini": it begins with "Korvaneconfig", in any case, but
// is not the name itself nor one of korvane-keys' own files.
bool isMisnamedKeyFile(const std::string &name);

// The regular files of one folder that bear on the key file, as paths:
// those of its name, in any case, and its near misses, sorted; and the
// copies korvane-keys kept of a key file, and the old files a replace
// stopped half way left aside, the newest first. None when the folder
// cannot be listed; `folder` empty for the current folder.
struct KeyFilesInFolder {
    std::vector<std::string> found, misnamed, kept, aside;
};
KeyFilesInFolder keyFilesIn(const std::string &folder);

// A key file that could not be opened as it is missing (`error`): the
// system's error, said with the old file a replace left aside, else the
// near misses beside it, or else the newest copy korvane-keys kept of it
// (", but Korvaneconfig.ini.txt is there ...").
Failure missingKeyFile(const std::string &path, SystemError error);

// A copy korvane-keys kept (`path`), found where the key file is not: what
// it is, when it was kept, and how to put it back, as sentences.
std::string keptCopyAdvice(const std::string &path);

// The last part of a path, after its last "/" or "\".
std::string fileNameOf(const std::string &path);

// What to tell a player whose key file is named `name`, in sentences that
// follow "warning: " (the first word in lower case), the name escaped.
std::string misnamedAdvice(const std::string &name);
