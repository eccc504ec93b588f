// Starts a program alone on a console of its own, as Explorer does on a
// double-click or a drop, and talks to it there: waits for texts on the
// console's screen and types the answers. Then prints the screen and ends
// with the program's exit status.
// usage: own_console_check [TEXT KEYS]... -- PROGRAM [ARG...]
//   TEXT: what must show on the screen (spaces aside) after the last answer
//   KEYS: then typed: hex virtual-key codes, comma-separated, each pressed
//         and let go ("d10" only pressed down, "u10" only let go, "^43"
//         with Ctrl held; key_events.h); "-" types nothing and leaves the
//         next TEXT free to show anywhere
// Exit status: the program's; 3 it could not start; 4 a TEXT did not show
// (the program ended first, or a minute passed); 5 it did not end within a
// minute of the last answer.
//
// This program makes the console and leaves it before the program runs, so
// the program is the console's only process, started by a Windows program;
// the handles kept to the console's screen and input still read and type.
// Under Wine the console needs a display: run this under xvfb-run.
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>
#include <windows.h>

#include "key_events.h"

namespace {

struct Console {
    HANDLE input = INVALID_HANDLE_VALUE, screen = INVALID_HANDLE_VALUE;
};

HANDLE openConsole(const char *name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// A new console, with room for every line the program prints (no scrolling).
bool makeConsole(Console &console) {
    FreeConsole();
    if (!AllocConsole()) return false;
    console.input = openConsole("CONIN$");
    console.screen = openConsole("CONOUT$");
    SetConsoleScreenBufferSize(console.screen, COORD{80, 2000});
    return console.input != INVALID_HANDLE_VALUE && console.screen != INVALID_HANDLE_VALUE;
}

// The whole screen buffer, row after row, and its width.
std::wstring screenText(const Console &console, SHORT &width) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console.screen, &info)) return {};
    width = info.dwSize.X;
    std::wstring text(
        static_cast<std::size_t>(info.dwSize.X) * static_cast<std::size_t>(info.dwSize.Y), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(console.screen, &text[0], static_cast<DWORD>(text.size()),
                                COORD{0, 0}, &read);
    text.resize(read);
    return text;
}

std::size_t cursorOffset(const Console &console) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(console.screen, &info)) return 0;
    return static_cast<std::size_t>(info.dwCursorPosition.Y) *
               static_cast<std::size_t>(info.dwSize.X) +
           static_cast<std::size_t>(info.dwCursorPosition.X);
}

std::wstring withoutSpaces(const std::wstring &text) {
    std::wstring kept;
    for (const wchar_t c : text)
        if (c != L' ') kept += c;
    return kept;
}

// Waits until `text` shows on the screen at or after `from`.
bool showsUp(const Console &console, HANDLE program, const char *text, std::size_t from) {
    const std::string narrow(text);
    const std::wstring wanted = withoutSpaces(std::wstring(narrow.begin(), narrow.end()));
    for (int tries = 0; tries < 600; ++tries) {
        const bool ended = WaitForSingleObject(program, 0) == WAIT_OBJECT_0;
        SHORT width = 0;
        const std::wstring screen = screenText(console, width);
        if (from < screen.size() &&
            withoutSpaces(screen.substr(from)).find(wanted) != std::wstring::npos)
            return true;
        if (ended) return false;
        Sleep(100);
    }
    return false;
}

// The screen as UTF-8 lines, without the spaces that pad each row.
void printScreen(const Console &console) {
    SHORT width = 0;
    const std::wstring screen = screenText(console, width);
    std::string lines, blank;
    for (std::size_t at = 0; width > 0 && at < screen.size();
         at += static_cast<std::size_t>(width)) {
        std::wstring row = screen.substr(at, static_cast<std::size_t>(width));
        row.erase(row.find_last_not_of(L' ') + 1);
        std::string bytes(row.size() * 4, '\0');
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, row.data(), static_cast<int>(row.size()), &bytes[0],
                                static_cast<int>(bytes.size()), nullptr, nullptr);
        bytes.resize(static_cast<std::size_t>(length));
        // Empty rows only between others; none after the last text.
        blank += "\n";
        if (!bytes.empty()) {
            lines += blank.substr(1) + bytes + "\n";
            blank.clear();
        }
    }
    _setmode(_fileno(stdout), _O_BINARY);
    std::fputs(lines.c_str(), stdout);
    std::fflush(stdout);
}

bool startSuspended(int argc, char **argv, int first, PROCESS_INFORMATION &process) {
    std::string command;
    for (int i = first; i < argc; ++i)
        command += std::string(i > first ? " " : "") + "\"" + argv[i] + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    return CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                          nullptr, &startup, &process) != 0;
}

} // namespace

int main(int argc, char **argv) {
    int program = 1;
    while (program < argc && std::string(argv[program]) != "--") ++program;
    if (program + 1 >= argc || (program - 1) % 2 != 0) {
        std::fputs("usage: own_console_check [TEXT KEYS]... -- PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    Console console;
    PROCESS_INFORMATION process = {};
    if (!makeConsole(console) || !startSuspended(argc, argv, program + 1, process)) {
        std::fprintf(stderr,
                     "own_console_check: cannot start %s on a console of its own: error %lu\n",
                     argv[program + 1], GetLastError());
        return 3;
    }
    // Leave the console before the program looks at who else is on it.
    FreeConsole();
    ResumeThread(process.hThread);
    std::size_t from = 0;
    for (int step = 1; step < program; step += 2) {
        if (!showsUp(console, process.hProcess, argv[step], from)) {
            std::fprintf(stderr, "own_console_check: no '%s' on the screen\n", argv[step]);
            printScreen(console);
            TerminateProcess(process.hProcess, 4);
            return 4;
        }
        const std::vector<WORD> keys = parseKeys(argv[step + 1]);
        if (keys.empty()) continue;
        from = cursorOffset(console);
        pressKeys(console.input, keys);
    }
    const bool ended = WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0;
    printScreen(console);
    if (!ended) {
        std::fputs("own_console_check: the program did not end after its answers\n", stderr);
        TerminateProcess(process.hProcess, 5);
        return 5;
    }
    DWORD status = 3;
    GetExitCodeProcess(process.hProcess, &status);
    return static_cast<int>(status);
}
