/*
 * Gives shellQuoted the POSIX quoting rules, with nothing added.
 */
#include "tools/key_file/shell_quote.h"

std::string shellQuoted(const std::string &path) { return posixShellQuoted(path); }
