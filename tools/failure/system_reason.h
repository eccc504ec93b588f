// The system's words for why a call failed, for error messages: one function
// on every platform, with a twin in posix/ and in windows/.
#pragma once

#include <string>

// A failure's code as the system gave it. The C and C++ libraries give errno
// on every platform; on Windows the Windows API gives codes of its own
// (GetLastError()), numbered and worded apart, so the code says which it is.
struct SystemError {
    // errno, as `systemReason(errno)` reads.
    SystemError(int error) : errnoValue(error) {}
    // A Windows code is never taken for errno by accident: it says what it is.
    SystemError(long) = delete;
    SystemError(unsigned long) = delete;
#ifdef _WIN32
    static SystemError windowsApi(unsigned long code) {
        SystemError error(0);
        error.windowsCode = code;
        error.fromWindowsApi = true;
        return error;
    }
#endif

    int errnoValue = 0;
    unsigned long windowsCode = 0;
    bool fromWindowsApi = false;
};

// The text without its closing full stop and line end: "unknown error" for
// errno 0, so that a message always has a reason, and "system error N" for a
// Windows code that the system has no words for.
std::string systemReason(SystemError error);
