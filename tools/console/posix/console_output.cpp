// Terminals here take UTF-8 as it is, and tell their width through the tty.
#include "tools/console/console_text.h"

#include <sys/ioctl.h>
#include <unistd.h>

std::size_t outputColumns(std::FILE *stream) {
    const int descriptor = fileno(stream);
    winsize size{};
    if (descriptor >= 0 && isatty(descriptor) && ioctl(descriptor, TIOCGWINSZ, &size) == 0 &&
        size.ws_col > 0)
        return size.ws_col;
    return 80;
}

bool writeText(std::FILE *stream, std::string_view utf8) {
    // Flushed at once, so that a failed write shows here and not at exit.
    return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size() &&
           std::fflush(stream) == 0;
}
