// Helpers for the key file tests.
#pragma once

#include "config/key_bindings.h"

#include <string>

// All seven bindings as one line, "UpShift=0 DownShift=0 ... ", so that a
// failed comparison shows every field.
inline std::string text(const KeyBindings &b) {
    std::string out;
    for (const KeyDefinition &key : keyNames)
        out += std::string(key.name) + "=" + std::to_string(b.*key.field) + " ";
    return out;
}

// Distinct, nonzero starting values, so that "left unchanged" shows.
inline KeyBindings unchanged() { return {1001, 1002, 1003, 1004, 1005, 1006, 1007}; }
