/*
 * Turns a virtual-key code into a display name by a fixed series of tests in virtualKeyName, where
 * the first that matches decides. Zero and the codes that isKeyCode rejects go first, then the
 * runs whose names can be computed, then the namedKeys table, and last two range tests that tell
 * apart codes with no name. It keeps no state beyond constant data, so calls may come in any
 * order.
 */
#include "tools/keys_doctor/virtual_keys.h"

#include "transmission/game_codes.h"

namespace {

struct NamedKey {
    std::int32_t code;
    const char *name;
};

// Every code with a key of its own; the runs of digits, letters, number pad
// keys and function keys are built in virtualKeyName.
constexpr NamedKey namedKeys[] = {
    {0x01, "Left mouse button"},
    {0x02, "Right mouse button"},
    {0x03, "Ctrl+Break"},
    {0x04, "Middle mouse button"},
    {0x05, "X1 mouse button"},
    {0x06, "X2 mouse button"},
    {0x08, "Backspace"},
    {0x09, "Tab"},
    {0x0C, "Clear"},
    {0x0D, "Enter"},
    {0x10, "Shift"},
    {0x11, "Ctrl"},
    {0x12, "Alt"},
    {0x13, "Pause"},
    {0x14, "Caps Lock"},
    {0x15, "IME Kana/Hangul"},
    {0x16, "IME On"},
    {0x17, "IME Junja"},
    {0x18, "IME Final"},
    {0x19, "IME Hanja/Kanji"},
    {0x1A, "IME Off"},
    {0x1B, "Esc"},
    {0x1C, "IME Convert"},
    {0x1D, "IME Nonconvert"},
    {0x1E, "IME Accept"},
    {0x1F, "IME Mode Change"},
    {0x20, "Space"},
    {0x21, "Page Up"},
    {0x22, "Page Down"},
    {0x23, "End"},
    {0x24, "Home"},
    {0x25, "Left arrow"},
    {0x26, "Up arrow"},
    {0x27, "Right arrow"},
    {0x28, "Down arrow"},
    {0x29, "Select"},
    {0x2A, "Print"},
    {0x2B, "Execute"},
    {0x2C, "Print Screen"},
    {0x2D, "Insert"},
    {0x2E, "Delete"},
    {0x2F, "Help"},
    {0x5B, "Left Windows"},
    {0x5C, "Right Windows"},
    {0x5D, "Menu"},
    {0x5F, "Sleep"},
    {0x6A, "Num *"},
    {0x6B, "Num +"},
    {0x6C, "Num Separator"},
    {0x6D, "Num -"},
    {0x6E, "Num ."},
    {0x6F, "Num /"},
    {0x90, "Num Lock"},
    {0x91, "Scroll Lock"},
    {0xA0, "Left Shift"},
    {0xA1, "Right Shift"},
    {0xA2, "Left Ctrl"},
    {0xA3, "Right Ctrl"},
    {0xA4, "Left Alt"},
    {0xA5, "Right Alt"},
    {0xA6, "Browser Back"},
    {0xA7, "Browser Forward"},
    {0xA8, "Browser Refresh"},
    {0xA9, "Browser Stop"},
    {0xAA, "Browser Search"},
    {0xAB, "Browser Favorites"},
    {0xAC, "Browser Home"},
    {0xAD, "Volume Mute"},
    {0xAE, "Volume Down"},
    {0xAF, "Volume Up"},
    {0xB0, "Next Track"},
    {0xB1, "Previous Track"},
    {0xB2, "Stop Media"},
    {0xB3, "Play/Pause Media"},
    {0xB4, "Start Mail"},
    {0xB5, "Select Media"},
    {0xB6, "Start Application 1"},
    {0xB7, "Start Application 2"},
    // The punctuation keys move with the layout; named here as on a US keyboard.
    {0xBA, "\";\" (OEM 1)"},
    {0xBB, "\"=\" (OEM plus)"},
    {0xBC, "\",\" (OEM comma)"},
    {0xBD, "\"-\" (OEM minus)"},
    {0xBE, "\".\" (OEM period)"},
    {0xBF, "\"/\" (OEM 2)"},
    {0xC0, "\"`\" (OEM 3)"},
    {0xDB, "\"[\" (OEM 4)"},
    {0xDC, "\"\\\" (OEM 5)"},
    {0xDD, "\"]\" (OEM 6)"},
    {0xDE, "\"'\" (OEM 7)"},
    {0xDF, "OEM 8"},
    {0xE2, "\"<\" (OEM 102)"},
    {0xE5, "IME Process"},
    {0xE7, "Packet"},
    {0xF6, "Attn"},
    {0xF7, "CrSel"},
    {0xF8, "ExSel"},
    {0xF9, "Erase EOF"},
    {0xFA, "Play"},
    {0xFB, "Zoom"},
    {0xFD, "PA1"},
    {0xFE, "OEM Clear"},
};

// Codes Windows keeps back for later or leaves to keyboard makers.
bool reserved(std::int32_t code) {
    // None of these codes has a row in namedKeys; a row added for one of them would win, as the
    // table is searched first.
    return code == 0x07 || code == 0x0A || code == 0x0B || code == 0x5E ||
           (code >= 0x88 && code <= 0x8F) || code == 0xB8 || code == 0xB9 ||
           (code >= 0xC1 && code <= 0xDA) || code == 0xE0 || code == 0xFC;
}

// Single codes stand between the ranges because their neighbours have names: 0xE2, 0xE5 and 0xE7
// are rows in namedKeys.
bool oemSpecific(std::int32_t code) {
    return (code >= 0x92 && code <= 0x96) || code == 0xE1 || code == 0xE3 || code == 0xE4 ||
           code == 0xE6 || (code >= 0xE9 && code <= 0xF5);
}

} // namespace

std::string virtualKeyName(std::int32_t code) {
    // Tested before isKeyCode, so an unbound key reads as "no key" whatever isKeyCode makes of 0.
    if (code == 0) return "no key";
    if (!isKeyCode(code)) return "not a key code";
    // Digit and letter codes equal their ASCII characters, so the code itself is the text: 49
    // gives "1" in quotes, which keeps it apart from "Num 1".
    if (code >= '0' && code <= '9') return std::string("\"") + static_cast<char>(code) + "\"";
    // Capitals only: 'a' is 97, which as a key code is Num 1 and is taken by the next test.
    if (code >= 'A' && code <= 'Z') return std::string("\"") + static_cast<char>(code) + "\"";
    if (code >= 0x60 && code <= 0x69) return "Num " + std::to_string(code - 0x60);
    // Counted from 1, unlike the number pad: 0x70 gives F1 and 0x87, 23 further on, gives F24.
    if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
    for (const NamedKey &key : namedKeys)
        if (key.code == code) return key.name;
    if (reserved(code)) return "reserved";
    if (oemSpecific(code)) return "OEM specific";
    // Left for key codes that no test above claims, such as 0x97, just past the OEM range that
    // ends at 0x96.
    return "unassigned";
}
