// A library preloaded into korvane-keys by the save's fault tests: it writes
// each flush, rename and link, in order, to the file named by
// KORVANE_FAULT_LOG ("fsync PATH", "rename FROM TO", "link FROM TO"), and
// makes the flush numbered KORVANE_FAULT_FSYNC (1 for the first) fail with
// EIO, as a disk that cannot write would.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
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

} // namespace

extern "C" int fsync(int fd) {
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
    note(std::string("rename ") + from + " " + to);
    return next<int (*)(const char *, const char *)>("rename")(from, to);
}

extern "C" int link(const char *from, const char *to) {
    note(std::string("link ") + from + " " + to);
    return next<int (*)(const char *, const char *)>("link")(from, to);
}
