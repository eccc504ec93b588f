// Holds a key file open while another program runs, then ends with that
// program's status. By default it holds it the way the running game's plugin
// does (its start-up probe: an input stream of the same runtime, in the same
// mode, open until unload); with --share=LETTERS it holds it open to read,
// sharing only what the letters name (r read, w write, d delete; - nothing),
// as another program might.
// usage: key_file_hold_check [--share=LETTERS] FILE PROGRAM [ARG...]
#include "config/key_file.h"
#include "tools/program_entry/program_entry.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>

#include "run_program.h"

namespace {

constexpr char shareOption[] = "--share=";

// The share mode the letters name; false for a letter that names none.
bool shareMode(const char *letters, DWORD &mode) {
    mode = 0;
    for (const char *letter = letters; *letter != '\0'; ++letter) {
        switch (*letter) {
        case 'r': mode |= FILE_SHARE_READ; break;
        case 'w': mode |= FILE_SHARE_WRITE; break;
        case 'd': mode |= FILE_SHARE_DELETE; break;
        case '-': break;
        default: return false;
        }
    }
    return true;
}

} // namespace

int utf8Main(int argc, char **argv) {
    const bool shared = argc > 1 && std::strncmp(argv[1], shareOption, sizeof shareOption - 1) == 0;
    const int file = shared ? 2 : 1;
    DWORD mode = 0;
    if (argc < file + 2 || (shared && !shareMode(argv[1] + sizeof shareOption - 1, mode))) {
        std::fputs("usage: key_file_hold_check [--share=LETTERS] FILE PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    const std::filesystem::path path = std::filesystem::u8path(argv[file]);
    if (shared) {
        HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, mode, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (held == INVALID_HANDLE_VALUE) {
            std::fprintf(stderr, "key_file_hold_check: cannot open %s: error %lu\n", argv[file],
                         GetLastError());
            return 3;
        }
        const int status = runProgram("key_file_hold_check", argc, argv, file + 1);
        CloseHandle(held);
        return status;
    }
    std::ifstream probe(path, keyFileMode);
    if (!probe.is_open()) {
        std::fprintf(stderr, "key_file_hold_check: cannot open %s\n", argv[file]);
        return 3;
    }
    const int status = runProgram("key_file_hold_check", argc, argv, file + 1);
    // Still open, as the plugin's probe would be: the file must not have been replaced under it.
    return probe.is_open() ? status : 3;
}
