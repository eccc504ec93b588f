#include "tools/file_kind/file_kind.h"

#include <windows.h>

namespace {

// A device (CON, NUL, COM1) or a pipe opens, but not as a file on a disk.
// Opened without access rights, so that nothing waits for a writer.
bool opensAsNoFile(const std::filesystem::path &path) {
    HANDLE file =
        CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD type = GetFileType(file);
    CloseHandle(file);
    return type != FILE_TYPE_DISK;
}

} // namespace

bool isDeviceName(const std::filesystem::path &path) {
    std::wstring name = path.filename().wstring();
    name = name.substr(0, name.find(L'.'));
    // Spaces before the dot count for nothing.
    while (!name.empty() && name.back() == L' ') name.pop_back();
    for (wchar_t &c : name)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    static const wchar_t *const devices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t *device : devices)
        if (name == device) return true;
    const bool numbered = name.size() == 4 && name[3] >= L'0' && name[3] <= L'9';
    return numbered && (name.compare(0, 3, L"COM") == 0 || name.compare(0, 3, L"LPT") == 0);
}

PathKind fileKind(const std::filesystem::path &path) {
    if (isDeviceName(path)) return {FileKind::Other};
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return {FileKind::Missing};
        // Wine has no attributes for a FIFO, which then opens as a pipe.
        if (opensAsNoFile(path)) return {FileKind::Other};
        return {FileKind::Unknown, SystemError::windowsApi(code)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FileKind::Folder};
    return {opensAsNoFile(path) ? FileKind::Other : FileKind::Regular};
}
