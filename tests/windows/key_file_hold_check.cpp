// Holds a key file open the way the running game's plugin does (its start-up
// probe: an input stream of the same runtime, in the same mode, open until
// unload) while another program runs, then ends with that program's status.
// usage: key_file_hold_check FILE PROGRAM [ARG...]
#include "config/key_file.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <windows.h>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fputs("usage: key_file_hold_check FILE PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    std::ifstream probe(argv[1], keyFileMode);
    if (!probe.is_open()) {
        std::fprintf(stderr, "key_file_hold_check: cannot open %s\n", argv[1]);
        return 3;
    }
    std::string command;
    for (int i = 2; i < argc; ++i) command += std::string(i > 2 ? " " : "") + "\"" + argv[i] + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "key_file_hold_check: cannot run %s: error %lu\n", argv[2],
                     GetLastError());
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 3;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Still open, as the plugin's probe would be: the file must not have been replaced under it.
    return probe.is_open() ? static_cast<int>(status) : 3;
}
