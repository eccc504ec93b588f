// A library preloaded into korvane-keys by the save's fault tests: it writes
// each flush, rename and link, in order, to the file named by
// KORVANE_FAULT_LOG ("fsync PATH", "rename FROM TO", "exchange FROM TO" for
// renameat2 with RENAME_EXCHANGE, "link FROM TO"), and
// makes the flush numbered KORVANE_FAULT_FSYNC (1 for the first) fail with
// EIO, as a disk that cannot write would. KORVANE_FAULT_AT ("fsync:N" or
// "rename:N", an exchange counted as a rename) with KORVANE_FAULT_RUN, a
// shell command, plays another program at that moment: the command runs,
// without this library, just before the Nth call of that kind is made. KORVANE_FAULT_NO_LEASE=1
// refuses every lease with EACCES, as for a user who does not own the file.
// KORVANE_FAULT_FCLOSE_STDOUT=1 makes the closing of standard output fail
// with EIO, as a network disk reports a deferred write error.
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

template <typename Function> Function next(const char *name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void note(const std::string &line) {
    const char *log = std::getenv("KORVANE_FAULT_LOG");
    if (log == nullptr) return;
    if (std::FILE *out = std::fopen(log, "a")) {
        std::fprintf(out, "%s\n", line.c_str());
        std::fclose(out);
    }
}

std::string pathOf(int fd) {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[PATH_MAX];
    const ssize_t length = readlink(link, path, sizeof path - 1);
    return length < 0 ? "?" : std::string(path, static_cast<std::size_t>(length));
}

int flushes = 0;

// Runs KORVANE_FAULT_RUN if this is the call KORVANE_FAULT_AT names.
void playOtherProgram(const char *kind) {
    static int calls[2] = {0, 0};
    const bool isFsync = std::string(kind) == "fsync";
    const int number = ++calls[isFsync ? 0 : 1];
    const char *at = std::getenv("KORVANE_FAULT_AT");
    const char *command = std::getenv("KORVANE_FAULT_RUN");
    if (at == nullptr || command == nullptr) return;
    if (std::string(at) != std::string(kind) + ":" + std::to_string(number)) return;
    const std::string preload = std::getenv("LD_PRELOAD") ? std::getenv("LD_PRELOAD") : "";
    unsetenv("LD_PRELOAD");
    note(std::string("run ") + command);
    if (std::system(command) != 0) note("run failed");
    setenv("LD_PRELOAD", preload.c_str(), 1);
}

} // namespace

extern "C" int fsync(int fd) {
    playOtherProgram("fsync");
    note("fsync " + pathOf(fd));
    const char *failing = std::getenv("KORVANE_FAULT_FSYNC");
    if (failing != nullptr && ++flushes == std::atoi(failing)) {
        errno = EIO;
        return -1;
    }
    return next<int (*)(int)>("fsync")(fd);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int rename(const char *from, const char *to) {
    playOtherProgram("rename");
    note(std::string("rename ") + from + " " + to);
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

// NOLINTNEXTLINE(readability-inconsistent-declaration-parameter-name)
extern "C" int renameat2(int fromFolder, const char *from, int toFolder, const char *to,
                         unsigned flags) {
    playOtherProgram("rename");
    note(std::string(flags & RENAME_EXCHANGE ? "exchange " : "rename ") + from + " " + to);
    return next<int (*)(int, const char *, int, const char *, unsigned)>("renameat2")(
        fromFolder, from, toFolder, to, flags);
}

extern "C" int link(const char *from, const char *to) {
    note(std::string("link ") + from + " " + to);
    return next<int (*)(const char *, const char *)>("link")(from, to);
}

// Every command of fcntl takes one argument at most, an int or a pointer,
// which a long carries on this platform's calling convention. (The tools
// call fcntl itself: they are not built with 64-bit file offsets asked for.)
extern "C" int fcntl(int fd, int cmd, ...) {
    va_list arguments;
    va_start(arguments, cmd);
    const long argument = va_arg(arguments, long);
    va_end(arguments);
    const char *noLease = std::getenv("KORVANE_FAULT_NO_LEASE");
    if (cmd == F_SETLEASE && argument != F_UNLCK && noLease != nullptr &&
        std::string(noLease) == "1") {
        errno = EACCES;
        return -1;
    }
    return next<int (*)(int, int, long)>("fcntl")(fd, cmd, argument);
}

extern "C" int fclose(std::FILE *stream) {
    const int closed = next<int (*)(std::FILE *)>("fclose")(stream);
    const char *failing = std::getenv("KORVANE_FAULT_FCLOSE_STDOUT");
    if (stream != stdout || failing == nullptr || std::string(failing) != "1") return closed;
    note("fclose stdout");
    errno = EIO;
    return EOF;
}
