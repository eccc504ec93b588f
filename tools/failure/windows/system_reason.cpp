/*
 * Words an errno through strerror and a Windows API code through FormatMessageA, told apart by the
 * mark in SystemError.
 */
#include "tools/failure/system_reason.h"

#include <cstring>
#include <windows.h>

std::string systemReason(SystemError error) {
    if (!error.fromWindowsApi)
        return error.errnoValue != 0 ? std::strerror(error.errnoValue) : "unknown error";
    char text[512];
    // Without IGNORE_INSERTS, a message with places such as %1 would need arguments, and none are
    // given.
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error.windowsCode, 0, text, sizeof text, nullptr);
    // A failed call gives length 0, so the message is empty and the number is used below.
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "system error " + std::to_string(error.windowsCode);
    return message;
}
