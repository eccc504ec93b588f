// Elsewhere than Windows an open file never stops a rename; only a file with
// other names (hard links) is written in place. The lock is an
// open-file-description lock on a lock file beside the key file, which the
// system lets go when its holder ends, however it ends, and which Wine's own
// byte-range locks meet. Writers are watched with a read lease: none can be
// had while a program has the file open to write, and the system tells
// (SIGIO) when one opens it.
#include "tools/key_file_save/save_file_system.h"

#include "tools/key_file/key_file_name.h"

#include "tools/console/console_text.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// Held while the lock is: the lock file, and its name, removed again before
// the lock goes, so that no run leaves one behind. A waiter that locked the
// file so removed finds its name gone and starts again (tryLockKeyFile).
struct KeyFileLock {
    int file = -1;
    fs::path name;
    ~KeyFileLock() {
        if (file < 0) return;
        struct stat mine = {}, there = {};
        if (!name.empty() && fstat(file, &mine) == 0 && lstat(name.c_str(), &there) == 0 &&
            mine.st_dev == there.st_dev && mine.st_ino == there.st_ino)
            unlink(name.c_str());
        close(file);
    }
};

namespace {

// The lease being watched, for the signal that tells of its break: the
// handler lets the lease go at once, so that the writer need not wait.
volatile std::sig_atomic_t leaseFile = -1;
volatile std::sig_atomic_t leaseBroken = 0;

extern "C" void onLeaseBreak(int) {
    const int saved = errno;
    leaseBroken = 1;
    if (leaseFile >= 0) fcntl(leaseFile, F_SETLEASE, F_UNLCK);
    errno = saved;
}

fs::path folderOf(const fs::path &file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The byte that both builds lock, through a descriptor open for writing.
struct flock lockedByte(short type) {
    struct flock range = {};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 1;
    return range;
}

// The mount that `path` is on (a file mounted onto another is a mount of
// its own); 0 when the system does not tell.
std::uint64_t mountOf(const fs::path &path) {
    struct statx status = {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &status) != 0) return 0;
    return (status.stx_mask & STATX_MNT_ID) ? status.stx_mnt_id : 0;
}

// The number after `key` on its line of an fdinfo text ("flags:\t0100002",
// octal for flags), or false when it has none.
// A small file of /proc, read with no stream that could throw on it.
std::string procText(const std::string &path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    close(fd);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : std::string();
}

bool fdinfoField(const std::string &text, const std::string &key, int base, std::uint64_t &value) {
    std::size_t at = text.rfind(key, 0) == 0 ? 0 : text.find("\n" + key);
    if (at == std::string::npos) return false;
    if (at != 0) ++at;
    value = std::strtoull(text.c_str() + at + key.size(), nullptr, base);
    return true;
}

// Whether a process this one may look into has the file (its mount and
// inode) open to write, as /proc shows it: each descriptor's access mode,
// mount and inode from fdinfo, never a stat through the descriptor's link,
// which can hang on a network mount that is gone; O_PATH descriptors are no
// opens. Unseen: other users' processes when not root, processes that
// forbid the look, writes through a mapping after the close, other machines.
bool writerSeen(std::uint64_t mount, std::uint64_t inode) {
    DIR *processes = opendir("/proc");
    if (processes == nullptr || mount == 0) {
        if (processes != nullptr) closedir(processes);
        return false;
    }
    const std::string self = std::to_string(getpid());
    bool seen = false;
    while (const dirent *process = readdir(processes)) {
        const std::string pid = process->d_name;
        if (seen || pid.find_first_not_of("0123456789") != std::string::npos || pid == self)
            continue;
        const std::string folder = "/proc/" + pid + "/fdinfo";
        DIR *fds = opendir(folder.c_str());
        if (fds == nullptr) continue;
        while (const dirent *fd = readdir(fds)) {
            if (fd->d_name[0] < '0' || fd->d_name[0] > '9') continue;
            const std::string text = procText(folder + "/" + fd->d_name);
            std::uint64_t flags = 0, mnt = 0, ino = 0;
            if (!fdinfoField(text, "flags:", 8, flags) || !fdinfoField(text, "mnt_id:", 10, mnt) ||
                !fdinfoField(text, "ino:", 10, ino))
                continue;
            const bool writes = (flags & O_ACCMODE) != O_RDONLY && !(flags & O_PATH);
            if (writes && mnt == mount && ino == inode) {
                seen = true;
                break;
            }
        }
        closedir(fds);
    }
    closedir(processes);
    return seen;
}

} // namespace

struct WriterWatch {
    int file = -1;
    bool leased = false;
    std::uint64_t mount = 0; // where no lease is had: the file, to look for its writers
    std::uint64_t inode = 0;
    ~WriterWatch() {
        if (file < 0) return;
        if (leased) fcntl(file, F_SETLEASE, F_UNLCK);
        leaseFile = -1;
        close(file);
    }
};

namespace platform_save {

const bool watchEndsBeforeRename = false;

fs::path lockFileNameOf(const fs::path &file) {
    // Beside the file the path names, links followed, so that a link and its
    // file lock the same; other key files in the folder have locks of their own.
    fs::path name = fileNamedBy(file);
    name += lockSuffix;
    return name;
}

Failure tryLockKeyFile(const fs::path &name, const fs::path &file,
                       std::shared_ptr<KeyFileLock> &lock) {
    lock.reset();
    struct stat keyFile = {};
    const bool keyFileThere = stat(fileNamedBy(file).c_str(), &keyFile) == 0;
    auto made = std::make_shared<KeyFileLock>();
    // O_NOFOLLOW: a link there is refused, never locked or made through.
    made->file = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (made->file < 0) {
        const int code = errno;
        struct stat there = {};
        const bool exists = lstat(name.c_str(), &there) == 0;
        if (code == ELOOP) return failureOf(Problem::LockFileIsLink, {name.u8string()});
        if (code == EISDIR) return failureOf(Problem::LockFileIsFolder, {name.u8string()});
        if (code == ENOENT || code == ENOTDIR) return systemFailure(code, Problem::FolderMissing);
        if (!exists) return systemFailure(code, Problem::FolderNotWritable);
        Failure notYours = systemFailure(code, Problem::LockFileNotYours);
        notYours.names = {name.u8string()};
        return notYours;
    }
    struct stat status = {};
    if (fstat(made->file, &status) != 0 || !S_ISREG(status.st_mode))
        return failureOf(Problem::LockFileNotRegular, {name.u8string()});
    // A new lock file may be used by whoever may change the key file.
    if (keyFileThere && status.st_size == 0 && status.st_uid == geteuid()) {
        if (fchown(made->file, keyFile.st_uid, keyFile.st_gid) != 0) {
            // Not allowed: it stays the user's own.
        }
        fchmod(made->file, keyFile.st_mode & 0666);
    }
    struct flock range = lockedByte(F_WRLCK);
    int locked = 0;
    while ((locked = fcntl(made->file, F_OFD_SETLK, &range)) != 0 && errno == EINTR)
        range = lockedByte(F_WRLCK);
    if (locked != 0) return errno == EAGAIN || errno == EACCES ? Failure{} : systemFailure(errno);
    // Locked: held only if its name still names it, else its holder removed it.
    struct stat there = {};
    if (lstat(name.c_str(), &there) != 0 || there.st_dev != status.st_dev ||
        there.st_ino != status.st_ino)
        return {};
    made->name = name;
    lock = made;
    return {};
}

Failure watchWriters(const fs::path &file, std::shared_ptr<WriterWatch> &watching) {
    static const bool handled = [] {
        struct sigaction action = {};
        action.sa_handler = onLeaseBreak;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGIO, &action, nullptr) == 0;
    }();
    auto watch = std::make_shared<WriterWatch>();
    // O_NONBLOCK: a FIFO put in its place meanwhile opens without a writer.
    watch->file = open(fileNamedBy(file).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (watch->file < 0) return systemFailure(errno);
    leaseBroken = 0;
    leaseFile = watch->file;
    if (handled && fcntl(watch->file, F_SETLEASE, F_RDLCK) == 0) {
        watch->leased = true;
        watching = watch;
        return {};
    }
    // EAGAIN: a program has it open to write. Where no lease can be had (not
    // the file's owner, a file system without leases), the writers /proc
    // shows are looked for, now and before the commit, and the file's
    // identity, size, time and bytes, looked at again before the save.
    if (errno == EAGAIN) return failureOf(Problem::KeyFileBeingWritten);
    struct stat status = {};
    if (fstat(watch->file, &status) == 0) {
        watch->mount = mountOf(fileNamedBy(file));
        watch->inode = status.st_ino;
    }
    if (writerSeen(watch->mount, watch->inode)) return failureOf(Problem::KeyFileBeingWritten);
    watching = watch;
    return {};
}

bool noWriterSince(const WriterWatch &watch) {
    if (leaseBroken) return false;
    if (!watch.leased) return !writerSeen(watch.mount, watch.inode);
    return fcntl(watch.file, F_GETLEASE) == F_RDLCK;
}

Failure fileIdentity(const fs::path &file, KeyFileState &state) {
    struct stat status = {};
    if (stat(file.c_str(), &status) != 0) return errno == ENOENT ? Failure{} : systemFailure(errno);
    state.exists = true;
    state.device = status.st_dev;
    state.index = status.st_ino;
    state.size = static_cast<std::uint64_t>(status.st_size);
    state.modified =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return {};
}

Failure danglingLink(const fs::path &path) {
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return {};
    if (stat(path.c_str(), &status) == 0 || errno != ENOENT) return {};
    return failureOf(Problem::DanglingLink, {fileNamedBy(path).u8string()});
}

Failure checkWithoutOpening(const fs::path &file, bool &exists) {
    if (Failure kind = checkKind(file, exists); kind || !exists) return kind;
    return checkEditable(file);
}

namespace {

// The file's flags that forbid a change (chattr), each with its cure; empty
// when it has none, or the file system keeps none.
Failure checkFlags(const fs::path &file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    int flags = 0;
    const bool got = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    if (got && (flags & FS_IMMUTABLE_FL)) return failureOf(Problem::Immutable);
    if (got && (flags & FS_APPEND_FL)) return failureOf(Problem::AppendOnly);
    return {};
}

// What keeps the new file from taking the old one's place in its folder.
Failure checkFolder(const fs::path &file, const struct stat &status) {
    const fs::path folder = folderOf(file);
    struct stat where = {};
    if (stat(folder.c_str(), &where) != 0) return systemFailure(errno);
    if (where.st_dev != status.st_dev || mountOf(file) != mountOf(folder))
        return failureOf(Problem::BindMount);
    if (access(folder.c_str(), W_OK | X_OK) != 0)
        return systemFailure(errno, Problem::FolderNotWritable);
    const uid_t me = geteuid();
    if ((where.st_mode & S_ISVTX) && me != 0 && status.st_uid != me && where.st_uid != me)
        return failureOf(Problem::StickyFolder);
    // The folder is opened to flush the rename to disk.
    if (access(folder.c_str(), R_OK) != 0) return systemFailure(errno, Problem::FolderUnreadable);
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    const std::size_t length = file.filename().native().size();
    if (length + temporarySuffixLength > room)
        return failureOf(Problem::NameTooLong, {std::to_string(temporarySuffixLength),
                                                std::to_string(room - temporarySuffixLength)});
    return {};
}

// A program that holds a write lease on the file makes every open of it wait
// until it lets go, or for the system's whole lease-break time (45 s by
// default) if it ignores the break: opened without waiting, again for a few
// seconds at most, said once.
Failure waitWhileLeased(const fs::path &file) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (bool said = false;; said = true) {
        const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) close(fd);
        // Any other error is told by the look that follows.
        if (fd >= 0 || errno != EWOULDBLOCK) return {};
        if (std::chrono::steady_clock::now() >= until) return failureOf(Problem::LeaseNotGivenUp);
        if (!said)
            writeText(stderr, "korvane-keys: " +
                                  failureMessage(failureOf(Problem::WaitingForLease)) + "\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

Failure checkEditable(const fs::path &path) {
    // The file that will be written: a link's target, in the target's folder.
    const fs::path file = fileNamedBy(path);
    struct stat status = {};
    if (stat(file.c_str(), &status) != 0) return systemFailure(errno);
    if (S_ISREG(status.st_mode))
        if (Failure leased = waitWhileLeased(file)) return leased;
    if (access(file.c_str(), R_OK) != 0) return systemFailure(errno, Problem::Unreadable);
    // Root may write anything, so the write bits are asked of the file itself.
    if ((status.st_mode & 0222) == 0) return failureOf(Problem::ReadOnly);
    if (Failure flag = checkFlags(file)) return flag;
    if (access(file.c_str(), W_OK) != 0)
        return systemFailure(errno, errno == EROFS ? Problem::ReadOnlyMount : Problem::NotYours);
    return checkFolder(file, status);
}

bool mustWriteInPlace(const fs::path &file, bool &heldOpen) {
    heldOpen = false;
    struct stat status = {};
    return stat(file.c_str(), &status) == 0 && status.st_nlink > 1;
}

} // namespace platform_save
