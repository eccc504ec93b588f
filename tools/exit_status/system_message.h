// The system's own text for a Windows error code, for error messages
// (Windows builds only).
#pragma once

#include <string>

// The text without its closing full stop and line end; "system error N" when
// the system has none.
std::string systemMessage(unsigned long code);
