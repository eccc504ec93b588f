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

enum class KeyText : std::uint8_t {
    Key,        // a key's name or a hexadecimal code of 1 to 254
    BareNumber, // a decimal number of two digits or more, such as 16
    BadHex,     // 0x followed by no hex digit, or outside 1 to 254
    Unknown,    // names no key
};

// Reads a key as a player writes it, in any case: a name ("Shift", "LShift",
// "VK_SHIFT", "F4", "q", "Numpad3", "Up"), a single digit for that top-row
// key, or a hexadecimal code ("0x10"). A decimal number is not taken: in a
// key file "1" would be a mouse button, so only a lone digit is read, as the
// digit's key.
KeyText keyCodeFromText(const std::string &text, std::int32_t &code);
