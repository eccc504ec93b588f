#include "tools/key_file/key_file_rules.h"

#include <cstdio>

bool looksLikeComment(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    // A blank line has no first byte to test, and substr(npos) would throw.
    if (first == std::string_view::npos) return false;
    const std::string_view rest = line.substr(first);
    return rest[0] == ';' || rest[0] == '#' || rest.substr(0, 2) == "//";
}

std::string joinedList(const std::vector<std::string> &items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Of three items, the second follows ", " and the last " and ".
        if (i > 0) text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::string keyHexCode(std::int32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
    return text;
}
