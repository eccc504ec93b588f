// The one name the plugin reads its keys from. Explorer hides the end of
// known file names, so "Korvaneconfig.ini.txt" looks right to a player and
// is never read: the doctor and the double-clicked program say so.
#pragma once

#include <string>
#include <vector>

// Where the plugin looks for the key file: it opens the name relative to the
// game process's current folder, which a shortcut or launcher may change.
inline constexpr char keyFileFolder[] = "the game's current folder, normally the game's own folder";

// True for a file name the plugin reads: Korvaneconfig.ini, in any case
// (Windows file names ignore case).
bool isKeyFileName(const std::string &name);

// A near miss of that name, such as "Korvaneconfig.ini.txt" or
// "Korvaneconfig (2).ini": it begins with "Korvaneconfig", in any case, but
// is not the name itself.
bool isMisnamedKeyFile(const std::string &name);

// The near misses among the regular files in `folder` (its path; empty for
// the current folder), as paths, sorted; none when it cannot be listed.
std::vector<std::string> misnamedKeyFilesIn(const std::string &folder);

// For a key file that is missing: the near misses beside it, as a clause
// to follow the system's reason (", but Korvaneconfig.ini.txt is there
// ..."); empty when there are none.
std::string misnamedNeighbourNote(const std::string &path);

// The last part of a path, after its last "/" or "\".
std::string fileNameOf(const std::string &path);

// What to tell a player whose key file is named `name`, in sentences that
// follow "warning: " (the first word in lower case), the name escaped.
std::string misnamedAdvice(const std::string &name);
