/*
 * Holds the Windows answers to two questions about a key file: whether its folder looks like the
 * one the plugin reads from, and why opening it failed. The two functions share no state; each
 * asks the file system afresh when called.
 */
#include "tools/doctor/platform_notes.h"

#include "config/key_file.h"
#include "tools/key_file/key_file_name.h"

#include <filesystem>
#include <system_error>
#include <windows.h>

std::string gameFolderNote(const std::string &path) {
    namespace fs = std::filesystem;
    const std::string name = fileNameOf(path);
    const fs::path folder = fs::u8path(path.substr(0, path.size() - name.size()));
    const fs::path here = folder.empty() ? fs::path(".") : folder;
    // Taking an error code keeps exists() from throwing: a lookup that fails counts as not found.
    std::error_code error;
    for (const char *beside : {"Korvane.asi", "ScriptHookV.dll"})
        if (fs::exists(here / beside, error)) return {};
    return "neither Korvane.asi nor ScriptHookV.dll is beside this file: the plugin reads " +
           std::string(keyFileName) + " from " + keyFileFolder +
           ", which holds ScriptHookV.dll and Korvane.asi.";
}

Failure openFailure(const std::filesystem::path &file, int error) {
    // The runtime says only "Permission denied" for a share mode that keeps
    // readers out; opened sharing everything, the file tells which it was.
    HANDLE open = CreateFileW(file.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) CloseHandle(open);
    // GetLastError is reached only when the open failed, and then no CloseHandle has run to
    // overwrite its value. If this second open succeeds, the caller's `error` is still what gets
    // reported.
    if (open != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
        return systemFailure(error);
    return systemFailure(SystemError::windowsApi(ERROR_SHARING_VIOLATION), Problem::HeldUnreadable);
}
