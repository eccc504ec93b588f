// Elsewhere than Windows an open file never stops a rename, so the new file
// always replaces the old one in one step.
#include "tools/korvane_keys/key_file_store.h"

#include "tools/exit_status/exit_status.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const std::string &content) {
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

bool saveKeyFile(const std::string &path, const std::string &content, const StoredKeyFile &old,
                 SavedKeyFile &saved, std::string &error) {
    saved = SavedKeyFile{};
    // The new file keeps the old one's permissions.
    mode_t mode = 0666;
    struct stat status = {};
    if (old.exists && stat(path.c_str(), &status) == 0) mode = status.st_mode & 07777;
    const std::string temporary = newKeyFilePath(path);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot write " + temporary + ": " + systemReason(errno);
        return false;
    }
    const bool written = writeAll(fd, content) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    const int reason = errno;
    if (close(fd) != 0 || !written) {
        error = "cannot write " + temporary + ": " + systemReason(written ? errno : reason);
        unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace it with " + temporary + ": " + systemReason(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
