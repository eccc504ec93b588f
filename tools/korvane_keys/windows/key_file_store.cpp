// On Windows the running game keeps its key file open, sharing reads and
// writes but not deletion, so a rename onto it fails until the game ends:
// the file is then written in place. The lock is LockFileEx on a hidden lock
// file beside the key file, through a handle open for writing, which Windows
// lets go however its holder ends and which the Linux build's locks meet
// under Wine. Writers are kept out by the share mode of a handle held on the
// key file from before it is read to the save.
#include "tools/korvane_keys/key_file_store.h"

#include "tools/failure/system_reason.h"
#include "tools/key_file/key_file_name.h"
#include "tools/file_kind/file_kind.h"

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

struct WriterWatch {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~WriterWatch() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

namespace {

constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(20);
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

std::string lockFileRefusal(const fs::path &name, const std::string &what) {
    return "'" + name.u8string() + "' is " + what +
           ", not the lock file the key file needs there: move it away";
}

// Empty unless a program holds the file open sharing no writes, or no reads,
// with anyone: a save both reads and writes it. Else why, and the cure; the
// program may be the game, which lets go of it when it ends.
std::string sharingRefusal(const fs::path &file) {
    struct Need {
        DWORD access;
        const char *lets;
    };
    for (const Need need :
         {Need{GENERIC_WRITE, "no one write it"}, Need{GENERIC_READ, "no one read it"}}) {
        HANDLE open = CreateFileW(file.c_str(), need.access, shareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (open != INVALID_HANDLE_VALUE)
            CloseHandle(open);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            return systemReason(SystemError::windowsApi(ERROR_SHARING_VIOLATION)) +
                   ": another program (perhaps the game) has it open and lets " + need.lets +
                   "; close that program, or save again after the game has ended";
    }
    return "";
}

std::string readOnlyRefusal() {
    return "it is read-only: clear Read-only in its Properties first if you mean to change it";
}

// The byte that both builds lock.
bool lockByte(HANDLE file) {
    OVERLAPPED at = {};
    return LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at);
}

// The head of the reparse data that Windows gives for a symbolic link.
struct SymbolicLinkData {
    ULONG tag;
    USHORT dataLength;
    USHORT reserved;
    USHORT substituteOffset;
    USHORT substituteLength;
    USHORT printOffset;
    USHORT printLength;
    ULONG flags;
};
constexpr DWORD getReparsePoint = 0x000900A8; // FSCTL_GET_REPARSE_POINT
constexpr ULONG symbolicLinkTag = 0xA000000C; // IO_REPARSE_TAG_SYMLINK

// " ('TARGET')" for a link whose target the system tells; else empty.
std::string linkTargetText(const fs::path &link) {
    HANDLE open = CreateFileW(link.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (open == INVALID_HANDLE_VALUE) return "";
    alignas(ULONG) char buffer[16 * 1024];
    DWORD got = 0;
    const bool read =
        DeviceIoControl(open, getReparsePoint, nullptr, 0, buffer, sizeof buffer, &got, nullptr);
    CloseHandle(open);
    SymbolicLinkData head = {};
    if (!read || got < sizeof head) return "";
    memcpy(&head, buffer, sizeof head);
    const std::size_t at = sizeof head + head.printOffset;
    if (head.tag != symbolicLinkTag || at + head.printLength > got) return "";
    std::wstring target(head.printLength / sizeof(wchar_t), L'\0');
    memcpy(target.data(), buffer + at, target.size() * sizeof(wchar_t));
    return " ('" + fs::path(target).u8string() + "')";
}

} // namespace

std::shared_ptr<KeyFileLock> lockKeyFile(const fs::path &file, std::string &error) {
    // Beside the file that the path names, so that a link and its file lock
    // the same; other key files in the folder have locks of their own.
    fs::path name = fileNamedBy(file);
    name += lockSuffix;
    auto lock = std::make_shared<KeyFileLock>();
    // The link itself, if one is there, so that nothing is locked through it.
    lock->file =
        CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, OPEN_ALWAYS,
                    FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (lock->file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const DWORD there = GetFileAttributesW(name.c_str());
        if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY))
            error = lockFileRefusal(name, "a folder");
        else if (code == ERROR_PATH_NOT_FOUND)
            error = systemReason(SystemError::windowsApi(code)) + folderMissing;
        else if (there == INVALID_FILE_ATTRIBUTES && code == ERROR_ACCESS_DENIED)
            error = systemReason(SystemError::windowsApi(code)) + folderNotWritable;
        else
            error = systemReason(SystemError::windowsApi(code)) +
                    ": you may not use its lock file '" + name.u8string() +
                    "'; ask its owner, or change it as the user it belongs to";
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    if (GetFileType(lock->file) != FILE_TYPE_DISK ||
        !GetFileInformationByHandle(lock->file, &information)) {
        error = lockFileRefusal(name, "not a regular file");
        return nullptr;
    }
    if (information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        error = lockFileRefusal(name, "a symbolic link");
        return nullptr;
    }
    const auto until = std::chrono::steady_clock::now() + lockWait;
    while (!lockByte(lock->file)) {
        const DWORD code = GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_SHARING_VIOLATION) {
            error = systemReason(SystemError::windowsApi(code));
            return nullptr;
        }
        // Released a moment ago, or held: tried again until the wait is over.
        if (std::chrono::steady_clock::now() >= until) {
            error = keyFileBusy;
            return nullptr;
        }
        std::this_thread::sleep_for(lockPoll);
    }
    return lock;
}

std::shared_ptr<WriterWatch> watchWriters(const fs::path &file, std::string &error) {
    auto watch = std::make_shared<WriterWatch>();
    // Read, sharing reads (the game's) and deletion but no writes: it fails
    // while a program has the file open to write, and keeps every program
    // from opening it to write while it is held.
    watch->file = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (watch->file != INVALID_HANDLE_VALUE) return watch;
    const DWORD code = GetLastError();
    // Refused by a writer, or by a holder that shares no reads.
    if (code == ERROR_SHARING_VIOLATION) error = sharingRefusal(file);
    if (code != ERROR_SHARING_VIOLATION) error = systemReason(SystemError::windowsApi(code));
    if (error.empty()) error = keyFileBeingWritten;
    return nullptr;
}

bool noWriterSince(const WriterWatch &) { return true; }

// A file that is open cannot be replaced.
bool watchEndsBeforeRename() { return true; }

bool fileIdentity(const fs::path &file, KeyFileState &state, std::string &error) {
    HANDLE open = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND) return true;
        error = systemReason(SystemError::windowsApi(code));
        return false;
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool got = GetFileInformationByHandle(open, &information);
    const DWORD code = GetLastError();
    CloseHandle(open);
    if (!got) {
        error = systemReason(SystemError::windowsApi(code));
        return false;
    }
    const auto wide = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    state.exists = true;
    state.device = information.dwVolumeSerialNumber;
    state.index = wide(information.nFileIndexHigh, information.nFileIndexLow);
    state.size = wide(information.nFileSizeHigh, information.nFileSizeLow);
    state.modified = static_cast<std::int64_t>(wide(information.ftLastWriteTime.dwHighDateTime,
                                                    information.ftLastWriteTime.dwLowDateTime));
    return true;
}

std::string danglingLinkRefusal(const fs::path &path) {
    // A name with nothing behind it: the attributes are the link's own on
    // Windows, and missing under Wine.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return "";
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return "";
        // Wine shows no trace of a link to nothing, but cannot make a file
        // at its name; a file made here goes again when closed.
        HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
        const DWORD code = GetLastError();
        if (made != INVALID_HANDLE_VALUE ||
            (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS))
            return "";
        return "it is a symbolic link to a file that does not exist: name the key file itself, "
               "or make the file the link names first";
    }
    HANDLE open = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) {
        CloseHandle(open);
        return "";
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return "";
    return "it is a symbolic link to a file that does not exist" + linkTargetText(path) +
           ": name the key file itself, or make the file the link names first";
}

std::string refusalWithoutOpening(const fs::path &file, bool &exists) {
    exists = false;
    if (isDeviceName(file)) return notAFileReason(FileKind::Other);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Anything else is told under the lock, where the file may be opened.
    if (!exists || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return "";
    if (attributes & FILE_ATTRIBUTE_READONLY) return readOnlyRefusal();
    return "";
}

std::string editRefusal(const fs::path &file) {
    // First: a rename over a read-only file fails as over a held one.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return readOnlyRefusal();
    HANDLE open = CreateFileW(file.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) CloseHandle(open);
    const DWORD code = GetLastError();
    if (open != INVALID_HANDLE_VALUE || code == ERROR_SHARING_VIOLATION)
        return sharingRefusal(file);
    return systemReason(SystemError::windowsApi(code)) +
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
