// On Windows the running game keeps its key file open, sharing reads and
// writes but not deletion, so a rename onto it fails until the game ends:
// the file is then written in place. The lock is a file beside the key file,
// opened without sharing and deleted when closed, which Windows does however
// its holder ends.
#include "tools/korvane_keys/key_file_store.h"

#include "tools/exit_status/system_message.h"

#include <chrono>
#include <thread>
#include <windows.h>

namespace fs = std::filesystem;

struct KeyFileLock {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~KeyFileLock() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

namespace {

constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(20);

HANDLE openLockFile(const fs::path &name) {
    return CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

// Whether another program has the lock file open now (else it was left by
// a run that the system itself could not clean up after, or is a player's).
bool lockHeld(const fs::path &name) {
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return GetLastError() != ERROR_FILE_NOT_FOUND;
    CloseHandle(file);
    return false;
}

} // namespace

std::shared_ptr<KeyFileLock> lockKeyFile(const fs::path &file, std::string &error) {
    // Beside the file that the path names, which every name of it shares.
    fs::path name = fileNamedBy(file);
    name += ".lock";
    auto lock = std::make_shared<KeyFileLock>();
    const auto until = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        lock->file = openLockFile(name);
        if (lock->file != INVALID_HANDLE_VALUE) return lock;
        const DWORD code = GetLastError();
        // Access denied on a lock file that is there: the holder's is being
        // deleted; on one that is not: the folder takes no new files.
        const bool pending = code == ERROR_ACCESS_DENIED &&
                             GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (code != ERROR_FILE_EXISTS && !pending) {
            error = systemMessage(code) + (code == ERROR_ACCESS_DENIED ? folderNotWritable : "");
            return nullptr;
        }
        if (code == ERROR_FILE_EXISTS && !lockHeld(name)) {
            error = "'" + name.u8string() +
                    "' is in the way: if no other program is changing the key file, remove it";
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= until) {
            error = code == ERROR_FILE_EXISTS ? keyFileBusy : systemMessage(code);
            return nullptr;
        }
        std::this_thread::sleep_for(lockPoll);
    }
}

std::string editRefusal(const fs::path &file) {
    // First: a rename over a read-only file fails as over a held one.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return "it is read-only: clear Read-only in its Properties first if you mean to change it";
    HANDLE open = CreateFileW(file.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) {
        CloseHandle(open);
        return "";
    }
    const DWORD code = GetLastError();
    if (code == ERROR_SHARING_VIOLATION)
        return systemMessage(code) + ": a program holds it open and lets no one write it; close "
                                     "that program first";
    return systemMessage(code) +
           ": you may not change it; ask its owner, or change it as the user it belongs to";
}

bool mustWriteInPlace(const fs::path &file, bool &heldOpen) {
    // Held open as the game holds it, the file cannot be opened for deletion
    // beside it; a file nothing holds opens, and says how many names it has.
    HANDLE open =
        CreateFileW(file.c_str(), DELETE | FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    heldOpen = open == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION;
    if (open == INVALID_HANDLE_VALUE) return heldOpen;
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool linked =
        GetFileInformationByHandle(open, &information) && information.nNumberOfLinks > 1;
    CloseHandle(open);
    return linked;
}
