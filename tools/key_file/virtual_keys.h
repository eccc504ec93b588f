// Names for Windows virtual-key codes, as a player finds them on the keyboard:
// 16 Shift, 49 "1", 112 F1. Written out here so the doctor needs no platform
// header and prints the same names on every system.
#pragma once

#include <cstdint>
#include <string>

// Windows reports the generic Shift, Ctrl and Alt down while either side's
// key is (GetAsyncKeyState(16) while 160 or 161 is held), so to a key poll a
// side's key and its generic key are one key.
struct ModifierSides {
    std::int32_t generic, left, right;
};
inline constexpr ModifierSides modifierSides[] = {{0x10, 0xA0, 0xA1},  // Shift
                                                  {0x11, 0xA2, 0xA3},  // Ctrl
                                                  {0x12, 0xA4, 0xA5}}; // Alt

// The generic key whose side `code` is (16 for 160 and 161), else 0.
std::int32_t genericKeyOf(std::int32_t code);

// Whether a poll of `polled` reports it down while `held` is down: the same
// code, or `polled` the generic key of `held`'s side.
bool downWhileHeld(std::int32_t polled, std::int32_t held);

// Whether two bindings are one key to Windows: holding one holds the other
// (the same code, or a side's key and its generic key).
bool oneKeyToWindows(std::int32_t a, std::int32_t b);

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
