/*
 * Turns an errno into strerror's text, copied at once because a later call may overwrite it.
 */
#include "tools/failure/system_reason.h"

#include <cstring>

std::string systemReason(SystemError error) {
    return error.errnoValue != 0 ? std::strerror(error.errnoValue) : "unknown error";
}
