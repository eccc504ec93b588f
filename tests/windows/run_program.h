// Runs the program named by argv[first], with the arguments after it (UTF-8,
// handed on as UTF-16), on this process's console and standard handles, and
// waits for it to end. Returns its exit status, or 3 (with a message naming
// `checker`) when it cannot start.
#pragma once

#include <cstdio>
#include <string>
#include <windows.h>

inline int runProgram(const char *checker, int argc, char **argv, int first) {
    std::string command;
    for (int i = first; i < argc; ++i)
        command += std::string(i > first ? " " : "") + "\"" + argv[i] + "\"";
    const int length = MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 1), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, &wide[0], length);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &wide[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
        std::fprintf(stderr, "%s: cannot run %s: error %lu\n", checker, argv[first],
                     GetLastError());
        return 3;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 3;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
