// Key names typed by players and file names compare without regard to case,
// as Windows compares file names; only ASCII letters fold, every other byte
// stays as it is.
#pragma once

#include <string>

constexpr char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr char asciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline std::string asciiLower(std::string text) {
    for (char &c : text) c = asciiLower(c);
    return text;
}
