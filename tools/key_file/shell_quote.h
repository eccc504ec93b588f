// A path as the player's shell takes it back in a command to paste: quoted
// only when it must be, with single quotes for a POSIX shell and double
// quotes for cmd.exe.
#pragma once

#include <string>

std::string posixShellQuoted(const std::string &path);
std::string cmdQuoted(const std::string &path);

// This platform's shell: cmd.exe on Windows, a POSIX shell elsewhere.
std::string shellQuoted(const std::string &path);
