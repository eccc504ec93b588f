/*
 * Cuts the running program's own path, read from the link /proc/self/exe, before its last slash.
 */
#include "tools/korvane_keys/program_folder.h"

#include <climits>
#include <unistd.h>

std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    // readlink writes no terminating null, so the returned length must bound the copy.
    const std::string self(path, static_cast<std::size_t>(length));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}
