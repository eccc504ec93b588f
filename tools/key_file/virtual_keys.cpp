/*
 * Translates between Windows virtual-key codes and the names players see or type, and tells when
 * two codes count as one held key. Both directions work out digits, letters, number pad and
 * function keys by arithmetic and share one table for the rest, so a run changed in virtualKeyName
 * must change in keyCodeFromText too. Typed text is first reduced to one lower-case word, then
 * tried against the forms in a fixed order. The modifier tests rest on genericKeyOf, whose 0
 * stands for a key with no generic one.
 */
#include "tools/key_file/virtual_keys.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "tools/key_file/ascii_case.h"
#include "tools/key_file/key_file_rules.h"
#include "transmission/game_codes.h"

namespace {

// A key's name as shown, and the names a player may type for it, after
// lowering the case and dropping spaces, "_" and "-" (keyCodeFromText): the
// Windows constant names without "VK_" and the everyday names, apart by
// spaces.
struct NamedKey {
    std::int32_t code;
    const char *name;
    // Entries must be lower case without "_" or "-", since they are compared with normalized text.
    // An empty list means the key can be given only by its hexadecimal code. "menu" belongs to
    // Alt, after VK_MENU, while the key shown as "Menu" is typed "apps".
    const char *typed;
};

// Every code with a key of its own; the runs of digits, letters, number pad
// keys and function keys are built in virtualKeyName and keyCodeFromText.
constexpr NamedKey namedKeys[] = {
    {0x01, "Left mouse button", "lbutton leftmousebutton"},
    {0x02, "Right mouse button", "rbutton rightmousebutton"},
    {0x03, "Ctrl+Break", "cancel ctrlbreak"},
    {0x04, "Middle mouse button", "mbutton middlemousebutton"},
    {0x05, "X1 mouse button", "xbutton1"},
    {0x06, "X2 mouse button", "xbutton2"},
    {0x08, "Backspace", "back backspace"},
    {0x09, "Tab", "tab"},
    {0x0C, "Clear", "clear"},
    {0x0D, "Enter", "return enter"},
    {0x10, "Shift", "shift"},
    {0x11, "Ctrl", "control ctrl"},
    {0x12, "Alt", "menu alt"},
    {0x13, "Pause", "pause"},
    {0x14, "Caps Lock", "capital capslock"},
    {0x15, "IME Kana/Hangul", ""},
    {0x16, "IME On", ""},
    {0x17, "IME Junja", ""},
    {0x18, "IME Final", ""},
    {0x19, "IME Hanja/Kanji", ""},
    {0x1A, "IME Off", ""},
    {0x1B, "Esc", "escape esc"},
    {0x1C, "IME Convert", ""},
    {0x1D, "IME Nonconvert", ""},
    {0x1E, "IME Accept", ""},
    {0x1F, "IME Mode Change", ""},
    {0x20, "Space", "space spacebar"},
    {0x21, "Page Up", "prior pageup pgup"},
    {0x22, "Page Down", "next pagedown pgdn"},
    {0x23, "End", "end"},
    {0x24, "Home", "home"},
    {0x25, "Left arrow", "left leftarrow"},
    {0x26, "Up arrow", "up uparrow"},
    {0x27, "Right arrow", "right rightarrow"},
    {0x28, "Down arrow", "down downarrow"},
    {0x29, "Select", "select"},
    {0x2A, "Print", "print"},
    {0x2B, "Execute", "execute"},
    {0x2C, "Print Screen", "snapshot printscreen"},
    {0x2D, "Insert", "insert ins"},
    {0x2E, "Delete", "delete del"},
    {0x2F, "Help", "help"},
    {0x5B, "Left Windows", "lwin leftwindows"},
    {0x5C, "Right Windows", "rwin rightwindows"},
    {0x5D, "Menu", "apps"},
    {0x5F, "Sleep", "sleep"},
    {0x6A, "Num *", "multiply"},
    {0x6B, "Num +", "add"},
    {0x6C, "Num Separator", "separator"},
    {0x6D, "Num -", "subtract"},
    {0x6E, "Num .", "decimal"},
    {0x6F, "Num /", "divide"},
    {0x90, "Num Lock", "numlock"},
    {0x91, "Scroll Lock", "scroll scrolllock"},
    {0xA0, "Left Shift", "lshift leftshift"},
    {0xA1, "Right Shift", "rshift rightshift"},
    {0xA2, "Left Ctrl", "lcontrol lctrl leftctrl leftcontrol"},
    {0xA3, "Right Ctrl", "rcontrol rctrl rightctrl rightcontrol"},
    {0xA4, "Left Alt", "lmenu lalt leftalt"},
    {0xA5, "Right Alt", "rmenu ralt rightalt"},
    {0xA6, "Browser Back", ""},
    {0xA7, "Browser Forward", ""},
    {0xA8, "Browser Refresh", ""},
    {0xA9, "Browser Stop", ""},
    {0xAA, "Browser Search", ""},
    {0xAB, "Browser Favorites", ""},
    {0xAC, "Browser Home", ""},
    {0xAD, "Volume Mute", ""},
    {0xAE, "Volume Down", ""},
    {0xAF, "Volume Up", ""},
    {0xB0, "Next Track", ""},
    {0xB1, "Previous Track", ""},
    {0xB2, "Stop Media", ""},
    {0xB3, "Play/Pause Media", ""},
    {0xB4, "Start Mail", ""},
    {0xB5, "Select Media", ""},
    {0xB6, "Start Application 1", ""},
    {0xB7, "Start Application 2", ""},
    // The punctuation keys move with the layout; named here as on a US keyboard.
    {0xBA, "\";\" (OEM 1)", "oem1"},
    {0xBB, "\"=\" (OEM plus)", "oemplus"},
    {0xBC, "\",\" (OEM comma)", "oemcomma"},
    {0xBD, "\"-\" (OEM minus)", "oemminus"},
    {0xBE, "\".\" (OEM period)", "oemperiod"},
    {0xBF, "\"/\" (OEM 2)", "oem2"},
    {0xC0, "\"`\" (OEM 3)", "oem3"},
    {0xDB, "\"[\" (OEM 4)", "oem4"},
    {0xDC, "\"\\\" (OEM 5)", "oem5"},
    {0xDD, "\"]\" (OEM 6)", "oem6"},
    {0xDE, "\"'\" (OEM 7)", "oem7"},
    {0xDF, "OEM 8", "oem8"},
    {0xE2, "\"<\" (OEM 102)", "oem102"},
    {0xE5, "IME Process", ""},
    {0xE7, "Packet", ""},
    {0xF6, "Attn", ""},
    {0xF7, "CrSel", ""},
    {0xF8, "ExSel", ""},
    {0xF9, "Erase EOF", ""},
    {0xFA, "Play", ""},
    {0xFB, "Zoom", ""},
    {0xFD, "PA1", ""},
    {0xFE, "OEM Clear", ""},
};

// Codes Windows keeps back for later or leaves to keyboard makers.
bool reserved(std::int32_t code) {
    // virtualKeyName asks this only after the table, so a code listed there shows its own name.
    return code == 0x07 || code == 0x0A || code == 0x0B || code == 0x5E ||
           (code >= 0x88 && code <= 0x8F) || code == 0xB8 || code == 0xB9 ||
           (code >= 0xC1 && code <= 0xDA) || code == 0xE0 || code == 0xFC;
}

bool oemSpecific(std::int32_t code) {
    return (code >= 0x92 && code <= 0x96) || code == 0xE1 || code == 0xE3 || code == 0xE4 ||
           code == 0xE6 || (code >= 0xE9 && code <= 0xF5);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

// Whether `word` is one of the space-separated names in `typed`.
bool isTypedName(const std::string &word, std::string_view typed) {
    // An empty list never enters the loop and so matches nothing. For "return enter" the first
    // pass compares "return", the second starts at 7 and compares "enter".
    for (std::size_t at = 0; at < typed.size();) {
        // The last name has no space after it; find then gives npos, which min turns into the end
        // of the list.
        const std::size_t end = std::min(typed.find(' ', at), typed.size());
        if (typed.substr(at, end - at) == word) return true;
        at = end + 1;
    }
    return false;
}

// "VK_NumPad-3" as "numpad3"; a leading "-" stays, so "-5" is no digit key.
std::string normalized(const std::string &text) {
    std::string out;
    for (const char c : text)
        if (c != ' ' && c != '_' && (c != '-' || out.empty())) out += asciiLower(c);
    // The separator is looked for in the original text, because it is already gone from `out`. So
    // "VK_F4" becomes "f4", while "vkf4" keeps its prefix and names no key.
    if (out.size() > 2 && out.compare(0, 2, "vk") == 0 && text.size() > 3 &&
        (text[2] == '_' || text[2] == ' '))
        out.erase(0, 2);
    return out;
}

// The number after `prefix` in `word` ("f12" after "f"), or -1.
int numberAfter(const std::string &word, const char *prefix) {
    const std::string start(prefix);
    // At least one and at most two characters may follow the prefix, which also keeps the number
    // below 100. "f" alone and "f123" both give -1.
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

// Gives 0 for a generic key itself as well as for ordinary keys: 0xA1 gives 0x10, but 0x10 gives
// 0.
std::int32_t genericKeyOf(std::int32_t code) {
    for (const ModifierSides &sides : modifierSides)
        if (code == sides.left || code == sides.right) return sides.generic;
    return 0;
}

bool downWhileHeld(std::int32_t polled, std::int32_t held) {
    // Without the test for 0, a poll of "no key" would seem down while any ordinary key is held,
    // as genericKeyOf gives 0 for those.
    return polled == held || (polled != 0 && genericKeyOf(held) == polled);
}

bool oneKeyToWindows(std::int32_t a, std::int32_t b) {
    // Asked both ways because downWhileHeld is one-sided: holding 0xA0 reports 0x10, not the
    // reverse. Left and right Shift stay two keys, though each is one key with the generic Shift,
    // so the relation can't be chained.
    return downWhileHeld(a, b) || downWhileHeld(b, a);
}

std::string virtualKeyName(std::int32_t code) {
    if (code == 0) return "no key";
    if (!isKeyCode(code)) return "not a key code";
    // The codes of the top-row digits and the letters equal their ASCII characters, so the code
    // itself is the character to show.
    if (code >= '0' && code <= '9') return std::string("\"") + static_cast<char>(code) + "\"";
    if (code >= 'A' && code <= 'Z') return std::string("\"") + static_cast<char>(code) + "\"";
    if (code >= 0x60 && code <= 0x69) return "Num " + std::to_string(code - 0x60);
    if (code >= 0x70 && code <= 0x87) return "F" + std::to_string(code - 0x70 + 1);
    for (const NamedKey &key : namedKeys)
        if (key.code == code) return key.name;
    if (reserved(code)) return "reserved";
    if (oemSpecific(code)) return "OEM specific";
    // Reached by a valid code that none of the tests above claims, such as 0x3A.
    return "unassigned";
}

// `code` is written only when the result is KeyText::Key; on any other result the caller's value
// is left alone. The order of the tests matters: a lone digit must be taken before the test that
// turns numbers away.
KeyText keyCodeFromText(const std::string &text, std::int32_t &code) {
    const std::string word = normalized(text);
    if (word.empty()) return KeyText::Unknown;
    if (word.size() == 1 && ((word[0] >= 'a' && word[0] <= 'z') || digit(word[0]))) {
        // Letters come after digits in ASCII, so this one comparison tells them apart. "q" becomes
        // 'Q', 0x51, and "5" stays '5', 0x35.
        code = word[0] >= 'a' ? word[0] - 'a' + 'A' : word[0];
        return KeyText::Key;
    }
    if (word.compare(0, 2, "0x") == 0) {
        std::int32_t value = 0;
        for (std::size_t i = 2; i < word.size(); ++i) {
            const int nibble = hexDigitValue(word[i]);
            // Checking the value before the next digit is added keeps a long run of digits from
            // overflowing: "0x1000" reaches 256 after three digits and is refused at the fourth.
            // Leading zeros do no harm, so "0x0010" is 16.
            if (nibble < 0 || value > 0xFF) return KeyText::BadHex;
            value = value * 16 + nibble;
        }
        // A bare "0x" has run no digit through the loop and is refused by its length.
        if (word.size() == 2 || !isKeyCode(value)) return KeyText::BadHex;
        code = value;
        return KeyText::Key;
    }
    bool allDigits = true;
    for (const char c : word) allDigits = allDigits && digit(c);
    // A lone digit has already returned as a key, so this catches two digits or more. "-5" kept
    // its sign and isn't caught; it ends as Unknown.
    if (allDigits) return KeyText::BareNumber;
    if (const int f = numberAfter(word, "f"); f >= 1 && f <= 24) {
        // "f4" gives 0x70 + 4 - 1, 0x73. "f0" and "f25" fail the range and go on to end as
        // Unknown.
        code = 0x70 + f - 1;
        return KeyText::Key;
    }
    for (const char *pad : {"numpad", "num"}) {
        // The length test allows exactly one digit after the prefix, so "num3" is 0x63 but "num03"
        // is not taken.
        if (const int n = numberAfter(word, pad);
            n >= 0 && n <= 9 && word.size() == std::char_traits<char>::length(pad) + 1) {
            code = 0x60 + n;
            return KeyText::Key;
        }
    }
    // Comes last, for whole names only: "numlock" is too long to pass as a number after "num" and
    // is found here.
    for (const NamedKey &key : namedKeys) {
        if (isTypedName(word, key.typed)) {
            code = key.code;
            return KeyText::Key;
        }
    }
    return KeyText::Unknown;
}
