// Holds a key file open the way the running game's plugin does (its start-up
// probe: an input stream of the same runtime, in the same mode, open until
// unload) while another program runs, then ends with that program's status.
// usage: key_file_hold_check FILE PROGRAM [ARG...]
#include "config/key_file.h"
#include "tools/program_entry/program_entry.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <windows.h>

#include "run_program.h"

int utf8Main(int argc, char **argv) {
    if (argc < 3) {
        std::fputs("usage: key_file_hold_check FILE PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    std::ifstream probe(std::filesystem::u8path(argv[1]), keyFileMode);
    if (!probe.is_open()) {
        std::fprintf(stderr, "key_file_hold_check: cannot open %s\n", argv[1]);
        return 3;
    }
    const int status = runProgram("key_file_hold_check", argc, argv, 2);
    // Still open, as the plugin's probe would be: the file must not have been replaced under it.
    return probe.is_open() ? status : 3;
}
