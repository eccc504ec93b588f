// The one name the plugin reads its keys from. Explorer hides the end of
// known file names, so "Korvaneconfig.ini.txt" looks right to a player and
// is never read: the doctor and the double-clicked program say so.
#pragma once

#include <string>

// True for a file name the plugin reads: Korvaneconfig.ini, in any case
// (Windows file names ignore case).
bool isKeyFileName(const std::string &name);

// The last part of a path, after its last "/" or "\".
std::string fileNameOf(const std::string &path);

// What to tell a player whose key file is named `name`, in sentences that
// follow "warning: " (the first word in lower case), the name escaped.
std::string misnamedAdvice(const std::string &name);
