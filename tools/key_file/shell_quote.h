// A path as the player's shell takes it back in a command to paste: quoted
// only when it must be, with single quotes for a POSIX shell and double
// quotes for cmd.exe and PowerShell.
#pragma once

#include <string>

std::string posixShellQuoted(const std::string &path);

// A path for a command a player copies: on Windows quoted so that cmd and
// PowerShell both take it unchanged, elsewhere for a POSIX shell. Empty when
// no quoting does: a control byte anywhere, or on Windows a byte that either
// shell expands even inside double quotes (%, $, `).
std::string windowsCommandQuoted(const std::string &path);
std::string posixCommandQuoted(const std::string &path);
std::string commandQuoted(const std::string &path);
