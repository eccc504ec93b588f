// Presses keys for another program: writes key events into this console's
// input buffer, as the keyboard would, then runs the program on the same
// console and ends with its exit status. bind reads the presses from there.
// usage: console_keys_check KEYS PROGRAM [ARG...]
//   KEYS: virtual-key codes in hex, comma-separated, such as 10,31,0D
//   (each is pressed and released; "-" presses nothing)
#include "tools/program_entry/program_entry.h"
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <windows.h>

#include "run_program.h"

namespace {

std::vector<WORD> parseKeys(const char *text) {
    std::vector<WORD> keys;
    if (std::string(text) == "-") return keys;
    for (const char *at = text; *at != '\0';) {
        char *end = nullptr;
        keys.push_back(static_cast<WORD>(std::strtoul(at, &end, 16)));
        at = *end == ',' ? end + 1 : end;
        if (end == at && *at != '\0') break;
    }
    return keys;
}

INPUT_RECORD keyEvent(WORD key, bool down) {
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
    return record;
}

} // namespace

int utf8Main(int argc, char **argv) {
    if (argc < 3) {
        std::fputs("usage: console_keys_check KEYS PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    HANDLE input =
        CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (input == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "console_keys_check: no console input: error %lu\n", GetLastError());
        return 3;
    }
    std::vector<INPUT_RECORD> records;
    for (const WORD key : parseKeys(argv[1])) {
        records.push_back(keyEvent(key, true));
        records.push_back(keyEvent(key, false));
    }
    DWORD written = 0;
    if (!records.empty() &&
        (!WriteConsoleInputW(input, records.data(), static_cast<DWORD>(records.size()), &written) ||
         written != records.size())) {
        std::fprintf(stderr, "console_keys_check: cannot write key events: error %lu\n",
                     GetLastError());
        return 3;
    }
    return runProgram("console_keys_check", argc, argv, 2);
}
