// A Windows console shows bytes in its code page, so UTF-8 goes to it as
// UTF-16 through WriteConsoleW; a pipe or a file gets the bytes.
#include "tools/console/console_text.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <io.h>
#include <string>

namespace {

// The console behind `stream`, or null when it is a pipe, a file or none.
HANDLE consoleOf(std::FILE *stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return nullptr;
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0 ? handle : nullptr;
}

// UTF-16, with each line end as CR LF as the console's text mode would write it.
std::wstring consoleText(std::string_view utf8) {
    std::string lines;
    for (const char c : utf8) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    if (lines.empty()) return {};
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, lines.data(), static_cast<int>(lines.size()), &wide[0], length);
    return wide;
}

} // namespace

std::size_t outputColumns(std::FILE *stream) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    const HANDLE console = consoleOf(stream);
    if (console == nullptr || GetConsoleScreenBufferInfo(console, &info) == 0) return 80;
    const long columns = long{info.srWindow.Right} - info.srWindow.Left + 1;
    // The console moves to the next row as soon as a row's last column is
    // written, so a line that filled it would leave an empty row after it.
    return columns > 1 ? static_cast<std::size_t>(columns - 1) : 80;
}

bool writeText(std::FILE *stream, std::string_view utf8) {
    const HANDLE console = consoleOf(stream);
    if (console == nullptr)
        return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() &&
               std::fflush(stream) == 0;
    // What the stream holds goes first.
    if (std::fflush(stream) != 0) return false;
    const std::wstring wide = consoleText(utf8);
    for (std::size_t at = 0; at < wide.size();) {
        DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - at, 4096));
        // Never part a surrogate pair between two writes.
        if (chunk > 1 && IS_HIGH_SURROGATE(wide[at + chunk - 1])) --chunk;
        DWORD written = 0;
        if (WriteConsoleW(console, wide.data() + at, chunk, &written, nullptr) == 0 ||
            written == 0) {
            errno = EIO;
            return false;
        }
        at += written;
    }
    return true;
}
