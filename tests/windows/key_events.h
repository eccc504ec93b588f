// Key presses as the keyboard puts them into a console's input buffer, for
// the check programs that type at korvane-keys.exe.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

// "10,31,0D": virtual-key codes in hex, comma-separated; "-" is none; a code
// after "^" is pressed with Ctrl held ("^43" is Ctrl+C), kept as ctrlHeld;
// after "d" only pressed down, after "u" only let go ("d10,43,u10" types a
// capital C), kept as downOnly and upOnly.
inline constexpr WORD ctrlHeld = 0x100, downOnly = 0x200, upOnly = 0x400;
inline std::vector<WORD> parseKeys(const char *text) {
    std::vector<WORD> keys;
    if (std::string(text) == "-") return keys;
    for (const char *at = text; *at != '\0';) {
        const WORD held = *at == '^' ? ctrlHeld : *at == 'd' ? downOnly : *at == 'u' ? upOnly : 0;
        if (held != 0) ++at;
        char *end = nullptr;
        keys.push_back(static_cast<WORD>(std::strtoul(at, &end, 16) | held));
        at = *end == ',' ? end + 1 : end;
        if (end == at && *at != '\0') break;
    }
    return keys;
}

inline INPUT_RECORD keyEvent(WORD pressed, bool down) {
    const WORD key = pressed & 0xFF;
    // (A Shift held down types the capital of the keys pressed meanwhile;
    // the events say only that Shift is down, which is all bind looks at.)
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key;
    record.Event.KeyEvent.wVirtualScanCode = static_cast<WORD>(MapVirtualKeyW(key, 0));
    // What a character key types; Shift, Ctrl and the like type nothing.
    const UINT typed = MapVirtualKeyW(key, 2);
    record.Event.KeyEvent.uChar.UnicodeChar = key == VK_RETURN ? L'\r'
                                              : key == VK_ESCAPE
                                                  ? L'\x1b'
                                                  : static_cast<WCHAR>(typed & 0x7FFF);
    if (key == VK_SHIFT) record.Event.KeyEvent.dwControlKeyState = down ? SHIFT_PRESSED : 0;
    if (pressed & ctrlHeld) {
        // A letter with Ctrl types its control character (Ctrl+C: 0x03).
        record.Event.KeyEvent.dwControlKeyState = LEFT_CTRL_PRESSED;
        record.Event.KeyEvent.uChar.UnicodeChar = static_cast<WCHAR>(key & 0x1F);
    }
    return record;
}

// Each key pressed and released, in order, into the console input `input`.
inline bool pressKeys(HANDLE input, const std::vector<WORD> &keys) {
    std::vector<INPUT_RECORD> records;
    for (const WORD key : keys) {
        if (!(key & upOnly)) records.push_back(keyEvent(key, true));
        if (!(key & downOnly)) records.push_back(keyEvent(key, false));
    }
    DWORD written = 0;
    return records.empty() ||
           (WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()),
                               &written) != 0 &&
            written == records.size());
}
