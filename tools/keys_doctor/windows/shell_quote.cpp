/*
 * Hands the path to cmdQuoted, so quoting here follows cmd.
 */
#include "tools/keys_doctor/shell_quote.h"

std::string shellQuoted(const std::string &path) { return cmdQuoted(path); }
