#include "tools/key_file/shell_quote.h"

namespace {

bool plainIn(const std::string &path, const char *safePunctuation) {
    if (path.empty()) return false;
    for (const char c : path) {
        const bool alnum =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum && static_cast<unsigned char>(c) < 0x80 &&
            std::string(safePunctuation).find(c) == std::string::npos)
            return false;
    }
    return true;
}

} // namespace

std::string posixShellQuoted(const std::string &path) {
    if (plainIn(path, "_@%+=:,./-")) return path;
    std::string quoted = "'";
    for (const char c : path) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string cmdQuoted(const std::string &path) {
    // A file name never holds a double quote, so none needs escaping.
    return plainIn(path, "_@+:./\\-") ? path : "\"" + path + "\"";
}
