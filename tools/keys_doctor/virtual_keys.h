// Names for Windows virtual-key codes, as a player finds them on the keyboard:
// 16 Shift, 49 "1", 112 F1. Written out here so the doctor needs no platform
// header and prints the same names on every system.
#pragma once

#include <cstdint>
#include <string>

// The key's name; "no key" for 0, "not a key code" for a code that names no
// key (isKeyCode), and "reserved", "OEM specific" or "unassigned" for codes
// with no key of their own.
std::string virtualKeyName(std::int32_t code);
