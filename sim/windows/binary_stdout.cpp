// Windows' C runtime writes "\n" as "\r\n" on a text-mode stream. The trace
// and the bindings must come out byte for byte as on Linux, so standard
// output is switched to binary before main runs.
#include <cstdio>
#include <fcntl.h>
#include <io.h>

namespace {

[[maybe_unused]] const int previousStdoutMode = _setmode(_fileno(stdout), _O_BINARY);

} // namespace
