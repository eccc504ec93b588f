// The path that Windows resolves a name to: links followed (Wine follows a
// Unix symlink too, and says where to), in the spelling the folder keeps,
// without the \\?\ prefix.
#pragma once

#include <filesystem>
#include <string>
#include <windows.h>

// Empty when nothing can be opened at `path`.
inline std::filesystem::path finalPathOf(const std::filesystem::path &path) {
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    wchar_t name[MAX_PATH * 4];
    const DWORD length = GetFinalPathNameByHandleW(file, name, MAX_PATH * 4, VOLUME_NAME_DOS);
    CloseHandle(file);
    if (length == 0 || length >= MAX_PATH * 4) return {};
    std::wstring resolved(name, length);
    if (resolved.rfind(L"\\\\?\\UNC\\", 0) == 0)
        resolved = L"\\\\" + resolved.substr(8);
    else if (resolved.rfind(L"\\\\?\\", 0) == 0)
        resolved = resolved.substr(4);
    return resolved;
}

// Whether two paths name the same place, in any case, once made full.
inline bool samePlace(const std::filesystem::path &a, const std::filesystem::path &b) {
    wchar_t full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameW(a.c_str(), MAX_PATH * 4, full, nullptr);
    const std::wstring other = b.wstring();
    return length > 0 && length < MAX_PATH * 4 &&
           CompareStringOrdinal(full, static_cast<int>(length), other.c_str(),
                                static_cast<int>(other.size()), TRUE) == CSTR_EQUAL;
}
