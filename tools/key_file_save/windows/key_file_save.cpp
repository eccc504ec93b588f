// On Windows the running game keeps its key file open, sharing reads and
// writes but not deletion, so a rename onto it fails until the game ends:
// the file is then written in place. The lock is LockFileEx on a hidden lock
// file beside the key file, through a handle open for writing, which Windows
// lets go however its holder ends and which the Linux build's locks meet
// under Wine. Writers are kept out by the share mode of a handle held on the
// key file from before it is read to the save.
#include "tools/key_file_save/save_file_system.h"

#include "tools/file_kind/file_kind.h"
#include "tools/file_kind/windows/final_path.h"
#include "tools/key_file/key_file_name.h"

#include <windows.h>

namespace fs = std::filesystem;

// Held while the lock is: the lock file, open sharing deletion, and marked
// for deletion before the lock goes, so that no run leaves one behind. A
// waiter that locked the file so removed finds its name gone, or no longer
// its file, and starts again (tryLockKeyFile).
struct KeyFileLock {
    HANDLE file = INVALID_HANDLE_VALUE;
    bool held = false;
    ~KeyFileLock() {
        if (file == INVALID_HANDLE_VALUE) return;
        if (held) {
            FILE_DISPOSITION_INFO gone = {};
            gone.DeleteFile = TRUE;
            SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
        }
        CloseHandle(file);
    }
};

struct WriterWatch {
    HANDLE file = INVALID_HANDLE_VALUE;
    ~WriterWatch() {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    }
};

namespace {

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Empty unless a program holds the file open sharing no writes, or no reads,
// with anyone: a save both reads and writes it. Else why, and the cure; the
// program may be the game, which lets go of it when it ends.
Failure checkSharing(const fs::path &file) {
    struct Need {
        DWORD access;
        Problem refused;
    };
    for (const Need need :
         {Need{GENERIC_WRITE, Problem::HeldNoWrites}, Need{GENERIC_READ, Problem::HeldNoReads}}) {
        HANDLE open = CreateFileW(file.c_str(), need.access, shareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (open != INVALID_HANDLE_VALUE)
            CloseHandle(open);
        else if (GetLastError() == ERROR_SHARING_VIOLATION)
            return systemFailure(SystemError::windowsApi(ERROR_SHARING_VIOLATION), need.refused);
    }
    return {};
}

Failure windowsFailure(DWORD code, Problem problem = Problem::System) {
    return systemFailure(SystemError::windowsApi(code), problem);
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

// The target of a link, when the system tells it; else empty.
std::string linkTarget(const fs::path &link) {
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
    return fs::path(target).u8string();
}

} // namespace

namespace platform_save {

// A file that is open cannot be replaced.
const bool watchEndsBeforeRename = true;

fs::path lockFileNameOf(const fs::path &file) {
    // Beside the file that the path names, as the folder spells it, so that a
    // link and its file, and two spellings of one name, lock the same; other
    // key files in the folder have locks of their own.
    fs::path name = fileNamedBy(file);
    if (const fs::path stored = finalPathOf(file); !stored.empty())
        name = name.parent_path() / stored.filename();
    name += lockSuffix;
    return name;
}

namespace {

// The lock file's identity, to tell whether its name still names it.
bool sameFile(HANDLE file, const fs::path &name) {
    HANDLE there = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (there == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION mine = {}, its = {};
    const bool same =
        GetFileInformationByHandle(file, &mine) && GetFileInformationByHandle(there, &its) &&
        mine.dwVolumeSerialNumber == its.dwVolumeSerialNumber &&
        mine.nFileIndexHigh == its.nFileIndexHigh && mine.nFileIndexLow == its.nFileIndexLow;
    CloseHandle(there);
    return same;
}

// Opens the lock file, made new or as it is, never through a link: Wine
// follows a Unix symlink even with FILE_FLAG_OPEN_REPARSE_POINT and reports
// no reparse point, so the handle's final path must be the lock's own name.
Failure openLockFile(const fs::path &name, HANDLE &file) {
    constexpr DWORD access = GENERIC_READ | GENERIC_WRITE | DELETE;
    constexpr DWORD flags = FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT;
    file = CreateFileW(name.c_str(), access, shareAll, nullptr, CREATE_NEW, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS)
        file = CreateFileW(name.c_str(), access, shareAll, nullptr, OPEN_EXISTING, flags, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        const DWORD there = GetFileAttributesW(name.c_str());
        if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY))
            return failureOf(Problem::LockFileIsFolder, {name.u8string()});
        // There, and yet not: a link to nothing, or a lock file removed just now.
        if (code == ERROR_FILE_NOT_FOUND) return {};
        if (code == ERROR_PATH_NOT_FOUND) return windowsFailure(code, Problem::FolderMissing);
        if (there == INVALID_FILE_ATTRIBUTES && code == ERROR_ACCESS_DENIED)
            return windowsFailure(code, Problem::FolderNotWritable);
        // Windows keeps a removed file's name until its last handle goes.
        if (code == ERROR_ACCESS_DENIED && (there & FILE_ATTRIBUTE_HIDDEN)) return {};
        Failure notYours = windowsFailure(code, Problem::LockFileNotYours);
        notYours.names = {name.u8string()};
        return notYours;
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information))
        return failureOf(Problem::LockFileNotRegular, {name.u8string()});
    const fs::path reached = finalPathOf(name);
    if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
        (!reached.empty() && !samePlace(name, reached)))
        return failureOf(Problem::LockFileIsLink, {name.u8string()});
    return {};
}

} // namespace

Failure tryLockKeyFile(const fs::path &name, const fs::path &, std::shared_ptr<KeyFileLock> &lock) {
    lock.reset();
    auto made = std::make_shared<KeyFileLock>();
    if (Failure refused = openLockFile(name, made->file)) return refused;
    if (made->file == INVALID_HANDLE_VALUE) {
        // A link to nothing stays so; a lock file removed a moment ago is made anew.
        const DWORD there = GetFileAttributesW(name.c_str());
        HANDLE probe = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                   FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        const DWORD code = GetLastError();
        if (probe != INVALID_HANDLE_VALUE) CloseHandle(probe);
        if (there == INVALID_FILE_ATTRIBUTES && probe == INVALID_HANDLE_VALUE &&
            code == ERROR_FILE_EXISTS)
            return failureOf(Problem::LockFileIsLink, {name.u8string()});
        return {};
    }
    if (!lockByte(made->file)) {
        const DWORD code = GetLastError();
        if (code != ERROR_LOCK_VIOLATION && code != ERROR_SHARING_VIOLATION)
            return windowsFailure(code);
        return {};
    }
    // Locked: held only if its name still names it, else its holder removed it.
    if (!sameFile(made->file, name)) return {};
    made->held = true;
    lock = made;
    return {};
}

Failure watchWriters(const fs::path &file, std::shared_ptr<WriterWatch> &watching) {
    auto watch = std::make_shared<WriterWatch>();
    // Read, sharing reads (the game's) and deletion but no writes: it fails
    // while a program has the file open to write, and keeps every program
    // from opening it to write while it is held.
    watch->file = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (watch->file != INVALID_HANDLE_VALUE) {
        watching = watch;
        return {};
    }
    const DWORD code = GetLastError();
    if (code != ERROR_SHARING_VIOLATION) return windowsFailure(code);
    // Refused by a holder that shares no reads or writes, or by a writer.
    Failure held = checkSharing(file);
    return held ? held : failureOf(Problem::KeyFileBeingWritten);
}

bool noWriterSince(const WriterWatch &) { return true; }

Failure fileIdentity(const fs::path &file, KeyFileState &state) {
    HANDLE open = CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return code == ERROR_FILE_NOT_FOUND ? Failure{} : windowsFailure(code);
    }
    BY_HANDLE_FILE_INFORMATION information = {};
    const bool got = GetFileInformationByHandle(open, &information);
    const DWORD code = GetLastError();
    CloseHandle(open);
    if (!got) return windowsFailure(code);
    const auto wide = [](DWORD high, DWORD low) {
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    state.exists = true;
    state.device = information.dwVolumeSerialNumber;
    state.index = wide(information.nFileIndexHigh, information.nFileIndexLow);
    state.size = wide(information.nFileSizeHigh, information.nFileSizeLow);
    state.modified = static_cast<std::int64_t>(wide(information.ftLastWriteTime.dwHighDateTime,
                                                    information.ftLastWriteTime.dwLowDateTime));
    return {};
}

Failure danglingLink(const fs::path &path) {
    // A name with nothing behind it: the attributes are the link's own on
    // Windows, and missing under Wine.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (GetLastError() != ERROR_FILE_NOT_FOUND) return {};
        // Wine shows no trace of a link to nothing, but cannot make a file
        // at its name; a file made here goes again when closed.
        HANDLE made = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
        const DWORD code = GetLastError();
        if (made != INVALID_HANDLE_VALUE ||
            (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS))
            return {};
        return failureOf(Problem::DanglingLinkUnnamed);
    }
    HANDLE open = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) {
        CloseHandle(open);
        return {};
    }
    const DWORD code = GetLastError();
    if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) return {};
    const std::string target = linkTarget(path);
    return target.empty() ? failureOf(Problem::DanglingLinkUnnamed)
                          : failureOf(Problem::DanglingLinkShown, {target});
}

Failure checkWithoutOpening(const fs::path &file, bool &exists) {
    exists = false;
    if (isDeviceName(file)) return failureOf(Problem::NotRegularFile);
    const DWORD attributes = GetFileAttributesW(file.c_str());
    exists = attributes != INVALID_FILE_ATTRIBUTES;
    // Anything else is told under the lock, where the file may be opened.
    if (!exists || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    if (attributes & FILE_ATTRIBUTE_READONLY) return failureOf(Problem::ReadOnlyAttribute);
    return {};
}

Failure checkEditable(const fs::path &path) {
    const fs::path &file = path;
    // First: a rename over a read-only file fails as over a held one.
    const DWORD attributes = GetFileAttributesW(file.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return failureOf(Problem::ReadOnlyAttribute);
    HANDLE open = CreateFileW(file.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (open != INVALID_HANDLE_VALUE) CloseHandle(open);
    const DWORD code = GetLastError();
    if (open != INVALID_HANDLE_VALUE || code == ERROR_SHARING_VIOLATION) return checkSharing(file);
    return windowsFailure(code, Problem::NotYours);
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

} // namespace platform_save
