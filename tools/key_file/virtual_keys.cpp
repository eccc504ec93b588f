#include "tools/key_file/virtual_keys.h"

#include <cstddef>

#include "tools/key_file/ascii_case.h"
#include "tools/key_file/key_file_rules.h"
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
    return code == 0x07 || code == 0x0A || code == 0x0B || code == 0x5E ||
           (code >= 0x88 && code <= 0x8F) || code == 0xB8 || code == 0xB9 ||
           (code >= 0xC1 && code <= 0xDA) || code == 0xE0 || code == 0xFC;
}

bool oemSpecific(std::int32_t code) {
    return (code >= 0x92 && code <= 0x96) || code == 0xE1 || code == 0xE3 || code == 0xE4 ||
           code == 0xE6 || (code >= 0xE9 && code <= 0xF5);
}

// The names a player may write for a key, after lowering the case and
// dropping spaces, "_" and "-": the Windows constant names without "VK_"
// and the everyday names. Letters, digits, F keys and the number pad's
// digits are read in keyCodeFromText.
constexpr NamedKey writtenNames[] = {
    {0x01, "lbutton"},      {0x01, "leftmousebutton"},
    {0x02, "rbutton"},      {0x02, "rightmousebutton"},
    {0x03, "cancel"},       {0x03, "ctrlbreak"},
    {0x04, "mbutton"},      {0x04, "middlemousebutton"},
    {0x05, "xbutton1"},     {0x06, "xbutton2"},
    {0x08, "back"},         {0x08, "backspace"},
    {0x09, "tab"},          {0x0C, "clear"},
    {0x0D, "return"},       {0x0D, "enter"},
    {0x10, "shift"},        {0x11, "control"},
    {0x11, "ctrl"},         {0x12, "menu"},
    {0x12, "alt"},          {0x13, "pause"},
    {0x14, "capital"},      {0x14, "capslock"},
    {0x1B, "escape"},       {0x1B, "esc"},
    {0x20, "space"},        {0x20, "spacebar"},
    {0x21, "prior"},        {0x21, "pageup"},
    {0x21, "pgup"},         {0x22, "next"},
    {0x22, "pagedown"},     {0x22, "pgdn"},
    {0x23, "end"},          {0x24, "home"},
    {0x25, "left"},         {0x25, "leftarrow"},
    {0x26, "up"},           {0x26, "uparrow"},
    {0x27, "right"},        {0x27, "rightarrow"},
    {0x28, "down"},         {0x28, "downarrow"},
    {0x29, "select"},       {0x2A, "print"},
    {0x2B, "execute"},      {0x2C, "snapshot"},
    {0x2C, "printscreen"},  {0x2D, "insert"},
    {0x2D, "ins"},          {0x2E, "delete"},
    {0x2E, "del"},          {0x2F, "help"},
    {0x5B, "lwin"},         {0x5B, "leftwindows"},
    {0x5C, "rwin"},         {0x5C, "rightwindows"},
    {0x5D, "apps"},         {0x5F, "sleep"},
    {0x6A, "multiply"},     {0x6B, "add"},
    {0x6C, "separator"},    {0x6D, "subtract"},
    {0x6E, "decimal"},      {0x6F, "divide"},
    {0x90, "numlock"},      {0x91, "scroll"},
    {0x91, "scrolllock"},   {0xA0, "lshift"},
    {0xA0, "leftshift"},    {0xA1, "rshift"},
    {0xA1, "rightshift"},   {0xA2, "lcontrol"},
    {0xA2, "lctrl"},        {0xA2, "leftctrl"},
    {0xA2, "leftcontrol"},  {0xA3, "rcontrol"},
    {0xA3, "rctrl"},        {0xA3, "rightctrl"},
    {0xA3, "rightcontrol"}, {0xA4, "lmenu"},
    {0xA4, "lalt"},         {0xA4, "leftalt"},
    {0xA5, "rmenu"},        {0xA5, "ralt"},
    {0xA5, "rightalt"},     {0xBA, "oem1"},
    {0xBB, "oemplus"},      {0xBC, "oemcomma"},
    {0xBD, "oemminus"},     {0xBE, "oemperiod"},
    {0xBF, "oem2"},         {0xC0, "oem3"},
    {0xDB, "oem4"},         {0xDC, "oem5"},
    {0xDD, "oem6"},         {0xDE, "oem7"},
    {0xDF, "oem8"},         {0xE2, "oem102"},
};

bool digit(char c) { return c >= '0' && c <= '9'; }

// "VK_NumPad-3" as "numpad3"; a leading "-" stays, so "-5" is no digit key.
std::string normalized(const std::string &text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '_' && (c != '-' || out.empty())) out += asciiLower(c);
    if (out.size() > 2 && out.compare(0, 2, "vk") == 0 && text.size() > 3 &&
        (text[2] == '_' || text[2] == ' '))
        out.erase(0, 2);
    return out;
}

// The number after `prefix` in `word` ("f12" after "f"), or -1.
int numberAfter(const std::string &word, const char *prefix) {
    const std::string start(prefix);
    if (word.size() <= start.size() || word.size() > start.size() + 2 ||
        word.compare(0, start.size(), start) != 0)
        return -1;
    int number = 0;
    for (std::size_t i = start.size(); i < word.size(); ++i) {
        if (!digit(word[i])) return -1;
        number = number * 10 + (word[i] - '0');
    }
    return number;
}

} // namespace

std::int32_t genericKeyOf(std::int32_t code) {
    for (const ModifierSides &sides : modifierSides)
        if (code == sides.left || code == sides.right) return sides.generic;
    return 0;
}

bool downWhileHeld(std::int32_t polled, std::int32_t held) {
    return polled == held || (polled != 0 && genericKeyOf(held) == polled);
}

bool oneKeyToWindows(std::int32_t a, std::int32_t b) {
    return downWhileHeld(a, b) || downWhileHeld(b, a);
}

std::string virtualKeyName(std::int32_t code) {
    if (code == 0) return "no key";
    if (!isKeyCode(code)) return "not a key code";
    if (code >= '0' && code <= '9') return std::string("\"") + static_cast<char>(code) + "\"";
    if (code >= 'A' && code <= 'Z') return std::string("\"") + static_cast<char>(code) + "\"";
    if (code >= 0x60 && code <= 0x69) return "Num " + std::to_string(code - 0x60);
    if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
    for (const NamedKey &key : namedKeys)
        if (key.code == code) return key.name;
    if (reserved(code)) return "reserved";
    if (oemSpecific(code)) return "OEM specific";
    return "unassigned";
}

KeyText keyCodeFromText(const std::string &text, std::int32_t &code) {
    const std::string word = normalized(text);
    if (word.empty()) return KeyText::Unknown;
    if (word.size() == 1 && ((word[0] >= 'a' && word[0] <= 'z') || digit(word[0]))) {
        code = word[0] >= 'a' ? word[0] - 'a' + 'A' : word[0];
        return KeyText::Key;
    }
    if (word.compare(0, 2, "0x") == 0) {
        std::int32_t value = 0;
        for (std::size_t i = 2; i < word.size(); ++i) {
            const int nibble = hexDigitValue(word[i]);
            if (nibble < 0 || value > 0xFF) return KeyText::BadHex;
            value = value * 16 + nibble;
        }
        if (word.size() == 2 || !isKeyCode(value)) return KeyText::BadHex;
        code = value;
        return KeyText::Key;
    }
    bool allDigits = true;
    for (const char c : word) allDigits = allDigits && digit(c);
    if (allDigits) return KeyText::BareNumber;
    if (const int f = numberAfter(word, "f"); f >= 1 && f <= 24) {
        code = 0x70 + f - 1;
        return KeyText::Key;
    }
    for (const char *pad : {"numpad", "num"}) {
        if (const int n = numberAfter(word, pad);
            n >= 0 && n <= 9 && word.size() == std::char_traits<char>::length(pad) + 1) {
            code = 0x60 + n;
            return KeyText::Key;
        }
    }
    for (const NamedKey &key : writtenNames) {
        if (word == key.name) {
            code = key.code;
            return KeyText::Key;
        }
    }
    return KeyText::Unknown;
}
