#include "tools/doctor/open_failure.h"

#include <windows.h>

Failure openFailure(const std::filesystem::path &file, int error) {
    // The runtime says only "Permission denied" for a share mode that keeps
    // readers out; opened sharing everything, the file tells which it was.
    HANDLE open = CreateFileW(file.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) CloseHandle(open);
    if (open != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION)
        return systemFailure(error);
    return systemFailure(SystemError::windowsApi(ERROR_SHARING_VIOLATION), Problem::HeldUnreadable);
}
