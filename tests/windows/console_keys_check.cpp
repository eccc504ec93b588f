// Presses keys for another program: writes key events into this console's
// input buffer, as the keyboard would, then runs the program on the same
// console and ends with its exit status. bind reads the presses from there.
// usage: console_keys_check KEYS PROGRAM [ARG...]
//   KEYS: virtual-key codes in hex, comma-separated, such as 10,31,0D
//   (each is pressed and released; "-" presses nothing)
#include "tools/program_entry/program_entry.h"
#include <cstdio>
#include <windows.h>

#include "key_events.h"
#include "run_program.h"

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
    // A Ctrl+C among the keys is a key for the program, not a signal for this one.
    DWORD mode = 0;
    if (GetConsoleMode(input, &mode))
        SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT));
    if (!pressKeys(input, parseKeys(argv[1]))) {
        std::fprintf(stderr, "console_keys_check: cannot write key events: error %lu\n",
                     GetLastError());
        return 3;
    }
    return runProgram("console_keys_check", argc, argv, 2);
}
