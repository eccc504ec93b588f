// The check bundle's files and folders, by their Windows (UTF-16) names.
#pragma once

#include <string>
#include <vector>

std::wstring widen(const std::string &utf8);
std::string narrow(const std::wstring &utf16);

// The folder that holds the running program, without a trailing backslash.
std::wstring programFolder();

// The whole file, byte for byte; false when it cannot be read.
bool readFile(const std::wstring &path, std::string &bytes);

bool isFolder(const std::wstring &path);

// The folders in `folder`, or the files whose names end in `suffix`, in
// ordinal order; names only.
std::vector<std::wstring> subfolders(const std::wstring &folder);
std::vector<std::wstring> filesEndingIn(const std::wstring &folder, const std::wstring &suffix);

// A new empty folder of this run's own under the system's temporary folder.
bool makeScratchFolder(std::wstring &path);
bool makeFolder(const std::wstring &path);
// Deletes `path` and everything under it.
void removeTree(const std::wstring &path);
