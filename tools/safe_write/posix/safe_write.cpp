// POSIX: O_EXCL for every file made, every short write resumed, fsync before
// the rename and on the folder after it.
#include "tools/safe_write/safe_write.h"

#include "tools/exit_status/exit_status.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int linkHops = 40; // as the kernel allows before ELOOP
constexpr int nameAttempts = 100;

// The file that `path` names once every symlink is followed; a link to a
// missing file names that missing file.
bool followLinks(const fs::path &path, fs::path &file, std::string &reason) {
    file = path;
    for (int hop = 0; hop < linkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(file, error))) return true;
        const fs::path next = fs::read_symlink(file, error);
        if (error) {
            reason = error.message();
            return false;
        }
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    reason = systemReason(ELOOP);
    return false;
}

// Writes all of `bytes`; a write that makes no progress is a full disk.
bool writeAll(int fd, std::string_view bytes, int &error) {
    while (!bytes.empty()) {
        const ssize_t wrote = write(fd, bytes.data(), bytes.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

bool copyBytes(int from, int to, int &error) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = errno;
            return false;
        }
        if (got == 0) return true;
        if (!writeAll(to, {buffer, static_cast<std::size_t>(got)}, error)) return false;
    }
}

// Owner and group first, as changing them may clear the set-id bits.
bool keepOwnerAndMode(int fd, const struct stat &old, int &error) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed to give either: the new file is then the user's own.
    }
    if (fchmod(fd, old.st_mode & 07777) == 0) return true;
    error = errno;
    return false;
}

// Flushes, then closes; the first error wins.
bool finish(int fd, bool ok, int &error) {
    if (ok && fsync(fd) != 0) {
        error = errno;
        ok = false;
    }
    if (close(fd) != 0 && ok) {
        error = errno;
        ok = false;
    }
    return ok;
}

int createExclusively(const fs::path &path, mode_t mode) {
    return open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool flushFolder(const fs::path &file, int &error) {
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return false;
    }
    // Some file systems cannot flush a folder and say so with EINVAL.
    const bool ok = fsync(fd) == 0 || errno == EINVAL;
    if (!ok) error = errno;
    close(fd);
    return ok;
}

} // namespace

fs::path fileNamedBy(const fs::path &path) {
    fs::path file;
    std::string ignored;
    return followLinks(path, file, ignored) ? file : path;
}

bool stageReplacement(const fs::path &target, const ProduceContent &produce, StagedFile &staged,
                      std::string &reason) {
    staged = StagedFile{};
    reason.clear();
    if (!followLinks(target, staged.target, reason)) return false;
    struct stat old = {};
    const bool exists = stat(staged.target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) {
        reason = systemReason(errno);
        return false;
    }
    // A new file is made as open makes files, under the umask; a replacement
    // starts private and takes the old mode once it is whole.
    int fd = -1;
    for (int attempt = 0; attempt < nameAttempts && fd < 0; ++attempt) {
        staged.temporary = temporaryNameBeside(staged.target);
        fd = createExclusively(staged.temporary, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        reason = systemReason(errno);
        staged.temporary.clear();
        return false;
    }
    int error = 0;
    const EmitBytes emit = [&](std::string_view bytes) {
        return error == 0 && writeAll(fd, bytes, error);
    };
    bool ok = produce(emit) && error == 0;
    if (ok && exists) ok = keepOwnerAndMode(fd, old, error);
    if (finish(fd, ok, error)) return true;
    if (error != 0) reason = systemReason(error);
    discardReplacement(staged);
    return false;
}

bool commitReplacement(const StagedFile &staged, std::string &reason) {
    int error = 0;
    if (rename(staged.temporary.c_str(), staged.target.c_str()) != 0) {
        reason = systemReason(errno);
        return false;
    }
    if (flushFolder(staged.target, error)) return true;
    reason = "saved, but not yet on disk: " + systemReason(error);
    return false;
}

void discardReplacement(const StagedFile &staged) {
    if (!staged.temporary.empty()) unlink(staged.temporary.c_str());
}

NewCopy copyToNewFile(const fs::path &from, const fs::path &to, std::string &reason) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (in < 0 || fstat(in, &status) != 0) {
        reason = systemReason(errno);
        if (in >= 0) close(in);
        return NewCopy::Failed;
    }
    const int out = createExclusively(to, 0600);
    if (out < 0) {
        const int code = errno;
        close(in);
        reason = systemReason(code);
        return code == EEXIST ? NewCopy::NameTaken : NewCopy::Failed;
    }
    int error = 0;
    bool ok = copyBytes(in, out, error);
    if (ok && fchmod(out, status.st_mode & 07777) != 0) {
        error = errno;
        ok = false;
    }
    ok = finish(out, ok, error);
    close(in);
    if (ok) return NewCopy::Made;
    reason = systemReason(error);
    unlink(to.c_str());
    return NewCopy::Failed;
}

bool overwriteInPlace(const fs::path &target, const fs::path &from, std::string &reason) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        reason = systemReason(errno);
        return false;
    }
    const int out = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        reason = systemReason(errno);
        close(in);
        return false;
    }
    int error = 0;
    bool ok = copyBytes(in, out, error);
    const off_t length = lseek(out, 0, SEEK_CUR);
    if (ok && (length < 0 || ftruncate(out, length) != 0)) {
        error = errno;
        ok = false;
    }
    ok = finish(out, ok, error);
    close(in);
    if (!ok) reason = systemReason(error);
    return ok;
}
