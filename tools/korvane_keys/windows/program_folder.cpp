#include "tools/korvane_keys/program_folder.h"

#include <filesystem>
#include <windows.h>

// Through the wide API, so that a folder of any name comes back as UTF-8.
std::string programFolder() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4) return {};
    const std::filesystem::path self(std::wstring(path, length));
    return self.has_parent_path() ? self.parent_path().u8string() : std::string();
}
