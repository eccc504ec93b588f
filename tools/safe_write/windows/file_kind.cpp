#include "tools/safe_write/file_kind.h"

#include "tools/exit_status/system_message.h"

#include <windows.h>

FileKind fileKind(const std::filesystem::path &path, std::string &reason) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return FileKind::Missing;
        reason = systemMessage(code);
        return FileKind::Unknown;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Folder;
    // A device (CON, NUL, COM1) or a pipe opens, but not as a file on a disk.
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FileKind::Regular; // the open that follows says why
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type == FILE_TYPE_DISK ? FileKind::Regular : FileKind::Other;
}
