// POSIX: O_EXCL for every file made, every short write resumed, fsync before
// the rename and on the folder after it.
#include "tools/safe_write/safe_write.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int linkHops = 40; // as the kernel allows before ELOOP
constexpr int nameAttempts = 100;

// A commit whose new file has its name, but whose folder could not be flushed.
Failure notYetOnDisk(int error) {
    return withFate(systemFailure(error, Problem::NotYetOnDisk), Fate::SavedBut);
}

// A file has the name that was to be made.
Failure nameTakenAlready() { return systemFailure(EEXIST, Problem::NameTaken); }

// The file that `path` names once every symlink is followed; a link to a
// missing file names that missing file.
Failure followLinks(const fs::path &path, fs::path &file) {
    file = path;
    for (int hop = 0; hop < linkHops; ++hop) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(file, error))) return {};
        const fs::path next = fs::read_symlink(file, error);
        if (error) return systemFailure(error.value());
        file = next.is_absolute() ? next : file.parent_path() / next;
    }
    return systemFailure(ELOOP);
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

constexpr char accessList[] = "system.posix_acl_access";

// The names of the extended attributes of `file`, the access list among them.
bool attributeNames(const fs::path &file, std::vector<std::string> &names, int &error) {
    std::vector<char> list;
    for (;;) {
        const ssize_t size = listxattr(file.c_str(), nullptr, 0);
        if (size < 0) {
            // A file system without them has none to keep.
            if (errno == ENOTSUP) return true;
            error = errno;
            return false;
        }
        list.resize(static_cast<std::size_t>(size));
        const ssize_t got = listxattr(file.c_str(), list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) {
            error = errno;
            return false;
        }
    }
    for (std::size_t at = 0; at < list.size(); at += std::strlen(list.data() + at) + 1)
        names.emplace_back(list.data() + at);
    return true;
}

// Copies the extended attributes of `from` (its access list, which sets the
// group's bits as its mask, included) to `fd`. An access list the new file
// inherited from its folder goes when the old file had none, so that no one
// gains a right. Only the kernel's and the security module's own attributes,
// which a user may not set, are left to them.
bool keepAttributes(const fs::path &from, int fd, int &error) {
    std::vector<std::string> names;
    if (!attributeNames(from, names, error)) return false;
    bool hadAccessList = false;
    for (const std::string &name : names) {
        hadAccessList = hadAccessList || name == accessList;
        std::vector<char> value;
        ssize_t size = getxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size >= 0) {
            value.resize(static_cast<std::size_t>(size));
            size = getxattr(from.c_str(), name.c_str(), value.data(), value.size());
        }
        if (size < 0) {
            error = errno;
            return false;
        }
        if (fsetxattr(fd, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) == 0)
            continue;
        const bool privileged = name.rfind("security.", 0) == 0 || name.rfind("trusted.", 0) == 0;
        if (privileged && (errno == EPERM || errno == ENOTSUP)) continue;
        error = errno;
        return false;
    }
    if (!hadAccessList && fremovexattr(fd, accessList) != 0 && errno != ENODATA &&
        errno != ENOTSUP) {
        error = errno;
        return false;
    }
    return true;
}

// The rights of `from` given to the new file `fd`: owner and group first, as
// changing them may clear the set-id bits, then the mode, then the extended
// attributes with the access list, which would otherwise be lost.
bool keepRights(const fs::path &from, int fd, const struct stat &old, int &error) {
    if (fchown(fd, old.st_uid, old.st_gid) != 0 &&
        fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        // Not allowed to give either: the new file is then the user's own.
    }
    if (fchmod(fd, old.st_mode & 07777) != 0) {
        error = errno;
        return false;
    }
    return keepAttributes(from, fd, error);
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
    return followLinks(path, file) ? path : file;
}

Failure stageReplacement(const fs::path &target, const ProduceContent &produce,
                         StagedFile &staged) {
    staged = StagedFile{};
    if (Failure followed = followLinks(target, staged.target)) return followed;
    struct stat old = {};
    const bool exists = stat(staged.target.c_str(), &old) == 0;
    if (!exists && errno != ENOENT) return systemFailure(errno);
    // A new file is made as open makes files, under the umask; a replacement
    // starts private and takes the old mode once it is whole.
    int fd = -1;
    for (int attempt = 0; attempt < nameAttempts && fd < 0; ++attempt) {
        staged.temporary = temporaryNameBeside(staged.target);
        fd = createExclusively(staged.temporary, exists ? 0600 : 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int code = errno;
        staged.temporary.clear();
        return systemFailure(code);
    }
    int error = 0;
    const EmitBytes emit = [&](std::string_view bytes) {
        return error == 0 && writeAll(fd, bytes, error);
    };
    bool ok = produce(emit) && error == 0;
    if (ok && exists) ok = keepRights(staged.target, fd, old, error);
    if (finish(fd, ok, error)) return {};
    discardReplacement(staged);
    return error != 0 ? systemFailure(error) : failureOf(Problem::ContentNotMade);
}

Failure commitReplacement(const StagedFile &staged, const FileIdentity *replacing) {
    int error = 0;
    const char *from = staged.temporary.c_str(), *to = staged.target.c_str();
    if (replacing != nullptr && renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0) {
        // The old file is now at the temporary's name: the one watched, or
        // one a program renamed over the target since, which goes back.
        struct stat old = {};
        if (lstat(from, &old) != 0 || old.st_dev != replacing->device ||
            old.st_ino != replacing->index) {
            if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE) == 0)
                return failureOf(Problem::KeyFileBeingWritten);
            Failure kept = failureOf(Problem::OtherFileKeptAs, {staged.temporary.u8string()});
            return withFate(kept, Fate::SavedBut);
        }
        unlink(from);
    } else {
        // Without an exchange (a file system that has none) a rename serves.
        const bool noExchange = replacing == nullptr || errno == EINVAL || errno == ENOSYS;
        if (!noExchange || rename(from, to) != 0) return systemFailure(errno);
    }
    if (flushFolder(staged.target, error)) return {};
    return notYetOnDisk(error);
}

Failure commitNewFile(const StagedFile &staged) {
    int error = 0;
    // A second name first, which no file at the target's name can lose to.
    if (link(staged.temporary.c_str(), staged.target.c_str()) == 0) {
        unlink(staged.temporary.c_str());
    } else if (errno == EEXIST) {
        return nameTakenAlready();
    } else if (errno == EPERM || errno == ENOTSUP || errno == EMLINK) {
        // A file system without hard links: looked at, then renamed.
        struct stat status = {};
        if (lstat(staged.target.c_str(), &status) == 0) return nameTakenAlready();
        if (rename(staged.temporary.c_str(), staged.target.c_str()) != 0)
            return systemFailure(errno);
    } else {
        return systemFailure(errno);
    }
    if (flushFolder(staged.target, error)) return {};
    return notYetOnDisk(error);
}

void discardReplacement(const StagedFile &staged) {
    if (!staged.temporary.empty()) unlink(staged.temporary.c_str());
}

Failure copyToNewFile(const fs::path &from, const fs::path &to) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status = {};
    if (in < 0 || fstat(in, &status) != 0) {
        const int code = errno;
        if (in >= 0) close(in);
        return systemFailure(code);
    }
    const int out = createExclusively(to, 0600);
    if (out < 0) {
        const int code = errno;
        close(in);
        return code == EEXIST ? nameTakenAlready() : systemFailure(code);
    }
    int error = 0;
    bool ok = copyBytes(in, out, error) && keepRights(from, out, status, error);
    // Its name is on disk too before the caller counts on it.
    ok = finish(out, ok, error) && flushFolder(to, error);
    close(in);
    if (ok) return {};
    unlink(to.c_str());
    return systemFailure(error);
}

Failure overwriteInPlace(const fs::path &target, const fs::path &from,
                         const StillAsRead &stillAsRead) {
    const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return systemFailure(errno);
    const int out = open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0) {
        const int code = errno;
        close(in);
        return withFate(systemFailure(code), Fate::AsItWas);
    }
    // A lock on the whole file, which every name of it shares: two writers in
    // place take turns, and the later one sees the earlier one's change. A
    // holder that keeps it (another program's lock, through another name) is
    // waited for a few seconds, never for ever.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int error = 0;
    for (;;) {
        struct flock whole = {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        if (fcntl(out, F_OFD_SETLK, &whole) == 0) break;
        const int code = errno;
        if (code == EINTR) continue;
        const bool held = code == EAGAIN || code == EACCES;
        if (!held || std::chrono::steady_clock::now() >= until) {
            close(out);
            close(in);
            return withFate(held ? failureOf(Problem::OtherLockHeld) : systemFailure(code),
                            Fate::AsItWas);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (Failure same = stillAsRead()) {
        close(out);
        close(in);
        return withFate(same, Fate::AsItWas);
    }
    bool ok = copyBytes(in, out, error);
    const off_t length = lseek(out, 0, SEEK_CUR);
    if (ok && (length < 0 || ftruncate(out, length) != 0)) {
        error = errno;
        ok = false;
    }
    ok = finish(out, ok, error);
    close(in);
    return ok ? Failure{} : systemFailure(error);
}
