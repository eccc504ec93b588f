#include "tools/korvane_keys/tool_start.h"

#include "tools/korvane_keys/program_folder.h"
#include "tools/korvane_keys/windows/parent_process.h"
#include "tools/program_entry/windows/under_wine.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <windows.h>

namespace {

// Under Wine, the Unix path of a Windows one (kernel32's own export there,
// looked up at run time so that Windows never needs it); empty elsewhere.
std::string unixPathOf(const std::wstring &path) {
    using UnixFileName = char *(CDECL *)(const WCHAR *);
    const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
    if (kernel32 == nullptr) return {};
    FARPROC found = GetProcAddress(kernel32, "wine_get_unix_file_name");
    if (found == nullptr) return {};
    UnixFileName unixFileName = nullptr;
    static_assert(sizeof unixFileName == sizeof found, "a function pointer is a function pointer");
    std::memcpy(&unixFileName, &found, sizeof found);
    char *name = unixFileName(path.c_str());
    if (name == nullptr) return {};
    std::string text(name);
    HeapFree(GetProcessHeap(), 0, name);
    return text;
}

} // namespace

ToolStart thisToolStart() {
    namespace fs = std::filesystem;
    ToolStart start;
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    const fs::path self(length == 0 || length >= MAX_PATH * 4 ? std::wstring()
                                                              : std::wstring(path, length));
    start.folder = programFolder();
    start.name = self.filename().u8string();
    std::error_code error;
    start.inItsFolder = !start.folder.empty() &&
                        fs::equivalent(fs::current_path(), fs::u8path(start.folder), error);
    // No Windows program behind it under Wine: a Unix shell started it.
    if (runningUnderWine() && parentProcessId() == 0) {
        start.from = ToolStart::From::UnixShellUnderWine;
        start.invokedAs = unixPathOf(self.wstring());
    } else {
        start.from = ToolStart::From::WindowsShell;
    }
    return start;
}
