// Reading key files in the tests: the plugin's reader on bytes in memory, and
// a file's bytes exactly as they are on disk.
#pragma once

#include "config/key_file.h"

#include <fstream>
#include <sstream>
#include <string>

inline KeyBindings read(const std::string &content) {
    std::istringstream in(content);
    KeyBindings bindings;
    readKeyBindings(in, bindings);
    return bindings;
}

// Empty when the file cannot be read: the test's own comparison then fails.
inline std::string fileText(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}
