/*
 * Fetches the system's text into a fixed buffer and trims its end.
 */
#include "tools/exit_status/system_message.h"

#include <windows.h>

std::string systemMessage(unsigned long code) {
    char text[512];
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, code, 0, text, sizeof text, nullptr);
    // When FormatMessageA fails it returns 0, so the message starts empty and gets the numbered
    // fallback.
    std::string message(text, length);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    if (message.empty()) message = "system error " + std::to_string(code);
    return message;
}
