// Elsewhere than Windows an open file never stops a rename; only a file with
// other names (hard links) is written in place. The lock is flock, which the
// system lets go when its holder ends, however it ends.
#include "tools/korvane_keys/key_file_store.h"

#include "tools/exit_status/exit_status.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

// The folder of the file, so that making the file is locked too, and the
// file itself, which its other names in other folders share.
struct KeyFileLock {
    int folder = -1;
    int file = -1;
    ~KeyFileLock() {
        if (file >= 0) close(file);
        if (folder >= 0) close(folder);
    }
};

namespace {

constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(20);

// Waits briefly for the lock on `fd`; false with the reason when it stays taken.
bool lockExclusively(int fd, std::string &error) {
    const auto until = std::chrono::steady_clock::now() + lockWait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = systemReason(errno);
            return false;
        }
        if (std::chrono::steady_clock::now() >= until) {
            error = keyFileBusy;
            return false;
        }
        std::this_thread::sleep_for(lockPoll);
    }
    return true;
}

fs::path folderOf(const fs::path &file) {
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

} // namespace

std::shared_ptr<KeyFileLock> lockKeyFile(const fs::path &file, std::string &error) {
    // The real file's folder, links followed, so that every name of it locks the same.
    const fs::path named = fileNamedBy(file);
    auto lock = std::make_shared<KeyFileLock>();
    lock->folder = open(folderOf(named).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lock->folder < 0) {
        error = systemReason(errno);
        return nullptr;
    }
    if (!lockExclusively(lock->folder, error)) return nullptr;
    // O_NONBLOCK: a FIFO put in its place meanwhile opens without a writer.
    lock->file = open(named.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (lock->file >= 0 && !lockExclusively(lock->file, error)) return nullptr;
    return lock;
}

std::string editRefusal(const fs::path &file) {
    struct stat status = {};
    if (stat(file.c_str(), &status) != 0) return systemReason(errno);
    if (access(file.c_str(), R_OK) != 0)
        return systemReason(errno) +
               ": you may not read it; ask its owner, or change it as the user it belongs to";
    // Root may write anything, so the write bits are asked of the file itself.
    if ((status.st_mode & 0222) == 0)
        return "it is read-only (no one may write it): make it writable first (chmod u+w) if you "
               "mean to change it";
    if (access(file.c_str(), W_OK) != 0)
        return systemReason(errno) +
               ": you may not change it; ask its owner, or change it as the user it belongs to";
    // The new file is made beside it, and a copy of the old one where it is written in place.
    if (access(folderOf(file).c_str(), W_OK | X_OK) != 0)
        return systemReason(errno) + folderNotWritable;
    return "";
}

bool mustWriteInPlace(const fs::path &file, bool &heldOpen) {
    heldOpen = false;
    struct stat status = {};
    return stat(file.c_str(), &status) == 0 && status.st_nlink > 1;
}
