// Key names typed by players and file names compare without regard to case,
// as Windows compares file names; only ASCII letters fold, every other byte
// stays as it is.
#pragma once

#include <string>

inline char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string asciiLower(std::string text) {
    for (char &c : text) c = asciiLower(c);
    return text;
}
