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

namespace {

bool holdsAny(const std::string &path, const char *bytes) {
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F ||
            std::string(bytes).find(c) != std::string::npos)
            return true;
    return false;
}

// PowerShell takes the typographic quotes (U+2018 to U+201E, UTF-8 E2 80 98
// to 9E) for quotes, inside double quotes too.
bool holdsTypographicQuote(const std::string &path) {
    for (std::size_t i = 0; i + 2 < path.size(); ++i)
        if (path[i] == '\xE2' && path[i + 1] == '\x80' && path[i + 2] >= '\x98' &&
            path[i + 2] <= '\x9E')
            return true;
    return false;
}

bool plainAscii(const std::string &path, const char *safePunctuation) {
    for (const char c : path)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return plainIn(path, safePunctuation);
}

} // namespace

std::string windowsCommandQuoted(const std::string &path) {
    if (holdsAny(path, "%$`\"") || holdsTypographicQuote(path)) return {};
    // PowerShell takes a leading @ for splatting and a dash of any kind for a
    // parameter: only plain ASCII names go bare.
    return plainAscii(path, "_+:./\\-") ? path : "\"" + path + "\"";
}

std::string posixCommandQuoted(const std::string &path) {
    return holdsAny(path, "") ? std::string() : posixShellQuoted(path);
}
