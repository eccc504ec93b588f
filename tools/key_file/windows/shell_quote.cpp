/*
 * Gives commandQuoted the Windows quoting rules by forwarding to windowsCommandQuoted.
 */
#include "tools/key_file/shell_quote.h"

std::string commandQuoted(const std::string &path) { return windowsCommandQuoted(path); }
