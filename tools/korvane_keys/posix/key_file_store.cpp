// Elsewhere than Windows an open file never stops a rename; only a file with
// other names (hard links) is written in place. The lock is an
// open-file-description lock on a lock file beside the key file, which the
// system lets go when its holder ends, however it ends, and which Wine's own
// byte-range locks meet. Writers are watched with a read lease: none can be
// had while a program has the file open to write, and the system tells
// (SIGIO) when one opens it.
#include "tools/korvane_keys/key_file_store.h"

#include "tools/failure/system_reason.h"
#include "tools/key_file/key_file_name.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

struct KeyFileLock {
    int file = -1;
    ~KeyFileLock() {
        if (file >= 0) close(file);
    }
};

namespace {

constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(20);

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

std::string lockFileRefusal(const fs::path &name, const std::string &what) {
    return "'" + name.u8string() + "' is " + what +
           ", not the lock file the key file needs there: move it away";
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

} // namespace

struct WriterWatch {
    int file = -1;
    bool leased = false;
    ~WriterWatch() {
        if (file < 0) return;
        if (leased) fcntl(file, F_SETLEASE, F_UNLCK);
        leaseFile = -1;
        close(file);
    }
};

std::shared_ptr<KeyFileLock> lockKeyFile(const fs::path &file, std::string &error) {
    // Beside the file the path names, links followed, so that a link and its
    // file lock the same; other key files in the folder have locks of their own.
    const fs::path named = fileNamedBy(file);
    fs::path name = named;
    name += lockSuffix;
    struct stat keyFile = {};
    const bool keyFileThere = stat(named.c_str(), &keyFile) == 0;
    auto lock = std::make_shared<KeyFileLock>();
    // O_NOFOLLOW: a link there is refused, never locked or made through.
    lock->file = open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (lock->file < 0) {
        const int code = errno;
        struct stat there = {};
        const bool exists = lstat(name.c_str(), &there) == 0;
        if (code == ELOOP)
            error = lockFileRefusal(name, "a symbolic link");
        else if (code == EISDIR)
            error = lockFileRefusal(name, "a folder");
        else if (code == ENOENT || code == ENOTDIR)
            error = systemReason(code) + folderMissing;
        else if (!exists)
            error = systemReason(code) + folderNotWritable;
        else
            error = systemReason(code) + ": you may not use its lock file '" + name.u8string() +
                    "'; ask its owner, or change it as the user it belongs to";
        return nullptr;
    }
    struct stat status = {};
    if (fstat(lock->file, &status) != 0 || !S_ISREG(status.st_mode)) {
        error = lockFileRefusal(name, "not a regular file");
        return nullptr;
    }
    // A new lock file may be used by whoever may change the key file.
    if (keyFileThere && status.st_size == 0 && status.st_uid == geteuid()) {
        if (fchown(lock->file, keyFile.st_uid, keyFile.st_gid) != 0) {
            // Not allowed: it stays the user's own.
        }
        fchmod(lock->file, keyFile.st_mode & 0666);
    }
    const auto until = std::chrono::steady_clock::now() + lockWait;
    struct flock range = lockedByte(F_WRLCK);
    while (fcntl(lock->file, F_OFD_SETLK, &range) != 0) {
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EACCES) {
            error = systemReason(errno);
            return nullptr;
        }
        // Released a moment ago, or held: tried again until the wait is over.
        if (std::chrono::steady_clock::now() >= until) {
            error = keyFileBusy;
            return nullptr;
        }
        std::this_thread::sleep_for(lockPoll);
        range = lockedByte(F_WRLCK);
    }
    return lock;
}

std::shared_ptr<WriterWatch> watchWriters(const fs::path &file, std::string &error) {
    static const bool handled = [] {
        struct sigaction action = {};
        action.sa_handler = onLeaseBreak;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGIO, &action, nullptr) == 0;
    }();
    auto watch = std::make_shared<WriterWatch>();
    // O_NONBLOCK: a FIFO put in its place meanwhile opens without a writer.
    watch->file = open(fileNamedBy(file).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (watch->file < 0) {
        error = systemReason(errno);
        return nullptr;
    }
    leaseBroken = 0;
    leaseFile = watch->file;
    if (handled && fcntl(watch->file, F_SETLEASE, F_RDLCK) == 0) {
        watch->leased = true;
        return watch;
    }
    // EAGAIN: a program has it open to write. Where no lease can be had (not
    // the file's owner, a file system without leases), the file's identity,
    // size, time and bytes, looked at again before the save, serve alone.
    if (errno == EAGAIN) {
        error = keyFileBeingWritten;
        return nullptr;
    }
    return watch;
}

bool noWriterSince(const WriterWatch &watch) {
    if (leaseBroken) return false;
    return !watch.leased || fcntl(watch.file, F_GETLEASE) == F_RDLCK;
}

bool watchEndsBeforeRename() { return false; }

bool fileIdentity(const fs::path &file, KeyFileState &state, std::string &error) {
    struct stat status = {};
    if (stat(file.c_str(), &status) != 0) {
        if (errno == ENOENT) return true;
        error = systemReason(errno);
        return false;
    }
    state.exists = true;
    state.device = status.st_dev;
    state.index = status.st_ino;
    state.size = static_cast<std::uint64_t>(status.st_size);
    state.modified =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return true;
}

std::string danglingLinkRefusal(const fs::path &path) {
    struct stat status = {};
    if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return "";
    if (stat(path.c_str(), &status) == 0 || errno != ENOENT) return "";
    return "it is a symbolic link to '" + fileNamedBy(path).u8string() +
           "', which does not exist: name the key file itself, or make the file the link names "
           "first";
}

std::string refusalWithoutOpening(const fs::path &file, bool &exists) {
    std::string reason = kindRefusal(file, exists);
    if (reason.empty() && exists) reason = editRefusal(file);
    return reason;
}

namespace {

constexpr char notYours[] = "; ask its owner, or change it as the user it belongs to";

// The file's flags that forbid a change (chattr), each with its cure; empty
// when it has none, or the file system keeps none.
std::string flagRefusal(const fs::path &file) {
    const int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    int flags = 0;
    const bool got = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    close(fd);
    if (got && (flags & FS_IMMUTABLE_FL))
        return "it is immutable (chattr +i): no one may change it until root clears the flag "
               "(chattr -i FILE)";
    if (got && (flags & FS_APPEND_FL))
        return "it may only be added to (chattr +a), not rewritten: no one may change it until "
               "root clears the flag (chattr -a FILE)";
    return "";
}

// The mount that `path` is on (a file mounted onto another is a mount of
// its own); 0 when the system does not tell.
std::uint64_t mountOf(const fs::path &path) {
    struct statx status = {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_MNT_ID, &status) != 0) return 0;
    return (status.stx_mask & STATX_MNT_ID) ? status.stx_mnt_id : 0;
}

// What keeps the new file from taking the old one's place in its folder.
std::string folderRefusal(const fs::path &file, const struct stat &status) {
    const fs::path folder = folderOf(file);
    struct stat where = {};
    if (stat(folder.c_str(), &where) != 0) return systemReason(errno);
    if (where.st_dev != status.st_dev || mountOf(file) != mountOf(folder))
        return "it is a mount of its own (a bind mount), which no file can replace: change the "
               "file it is mounted from";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return systemReason(errno) + folderNotWritable;
    const uid_t me = geteuid();
    if ((where.st_mode & S_ISVTX) && me != 0 && status.st_uid != me && where.st_uid != me)
        return "its folder lets only a file's owner replace it (the sticky bit), and it is not "
               "yours" +
               std::string(notYours);
    // The folder is opened to flush the rename to disk.
    if (access(folder.c_str(), R_OK) != 0)
        return systemReason(errno) +
               ": you may not read its folder, which flushing the save to disk needs; ask the "
               "folder's owner, or change it as the user the folder belongs to";
    const long longest = pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t room = longest > 0 ? static_cast<std::size_t>(longest) : 255;
    const std::size_t length = file.filename().native().size();
    if (length + temporarySuffixLength > room)
        return "its name is too long for the temporary that the save writes beside it (the "
               "name and " +
               std::to_string(temporarySuffixLength) + " more bytes): a key file's name may be " +
               std::to_string(room - temporarySuffixLength) + " bytes long here; rename it";
    return "";
}

} // namespace

std::string editRefusal(const fs::path &path) {
    // The file that will be written: a link's target, in the target's folder.
    const fs::path file = fileNamedBy(path);
    struct stat status = {};
    if (stat(file.c_str(), &status) != 0) return systemReason(errno);
    if (access(file.c_str(), R_OK) != 0)
        return systemReason(errno) + ": you may not read it" + notYours;
    // Root may write anything, so the write bits are asked of the file itself.
    if ((status.st_mode & 0222) == 0)
        return "it is read-only (no one may write it): make it writable first (chmod u+w) if you "
               "mean to change it";
    if (std::string flag = flagRefusal(file); !flag.empty()) return flag;
    if (access(file.c_str(), W_OK) != 0) {
        if (errno == EROFS)
            return systemReason(EROFS) +
                   ": it is on a file system mounted read-only; copy it elsewhere, or mount that "
                   "file system for writing first";
        return systemReason(errno) + ": you may not change it" + notYours;
    }
    return folderRefusal(file, status);
}

bool mustWriteInPlace(const fs::path &file, bool &heldOpen) {
    heldOpen = false;
    struct stat status = {};
    return stat(file.c_str(), &status) == 0 && status.st_nlink > 1;
}
