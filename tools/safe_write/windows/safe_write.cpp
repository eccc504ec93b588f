// Windows: CREATE_NEW for every file made, every short write resumed,
// FlushFileBuffers before the replace, which keeps the old file's security,
// attributes and streams (ReplaceFileW). Under Wine the replace is one
// rename, and the new file has the mode and owner that Wine gives a file it
// makes: a Windows program has no way to set them (an access list given to
// it becomes a mode that lets the group write).
#include "tools/safe_write/safe_write.h"

#include "tools/file_kind/windows/final_path.h"
#include "tools/program_entry/windows/under_wine.h"

#include <windows.h>

namespace fs = std::filesystem;

namespace {

constexpr int nameAttempts = 100;
// The attributes that a replacement carries over; read-only is not among
// them, since nothing may replace a read-only file.
constexpr DWORD keptAttributes = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN |
                                 FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Failure lastFailure() { return systemFailure(SystemError::windowsApi(GetLastError())); }

// The file that `path` names once links are followed (Wine follows a Unix
// symlink too, and says where to); the path itself for a file not there
// yet, and for one that is no link, so that messages name it as the player
// did.
fs::path finalPath(const fs::path &path) {
    const fs::path resolved = finalPathOf(path);
    return resolved.empty() || samePlace(path, resolved) ? path : resolved;
}

// Writes all of `bytes`; a write that makes no progress is a full disk.
bool writeAll(HANDLE file, std::string_view bytes, DWORD &error) {
    while (!bytes.empty()) {
        const DWORD chunk =
            bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
        DWORD wrote = 0;
        if (!WriteFile(file, bytes.data(), chunk, &wrote, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (wrote == 0) {
            error = ERROR_DISK_FULL;
            return false;
        }
        bytes.remove_prefix(wrote);
    }
    return true;
}

bool copyBytes(HANDLE from, HANDLE to, DWORD &error) {
    char buffer[1 << 16];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer, sizeof buffer, &got, nullptr)) {
            error = GetLastError();
            return false;
        }
        if (got == 0) return true;
        if (!writeAll(to, {buffer, got}, error)) return false;
    }
}

// Flushes, then closes; the first error wins.
bool finish(HANDLE file, bool ok, DWORD &error) {
    if (ok && !FlushFileBuffers(file)) {
        error = GetLastError();
        ok = false;
    }
    CloseHandle(file);
    return ok;
}

HANDLE createExclusively(const fs::path &path, DWORD attributes) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
}

bool nameTaken(DWORD code) { return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS; }

HANDLE openToRead(const fs::path &path) {
    return CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

DWORD attributesToKeep(const fs::path &path) {
    const DWORD old = GetFileAttributesW(path.c_str());
    const DWORD kept = old == INVALID_FILE_ATTRIBUTES ? 0 : old & keptAttributes;
    return kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
}

} // namespace

fs::path fileNamedBy(const fs::path &path) { return finalPath(path); }

Failure stageReplacement(const fs::path &target, const ProduceContent &produce,
                         StagedFile &staged) {
    staged = StagedFile{};
    staged.target = finalPath(target);
    const DWORD attributes = attributesToKeep(staged.target);
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < nameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        staged.temporary = temporaryNameBeside(staged.target);
        file = createExclusively(staged.temporary, attributes);
        if (file == INVALID_HANDLE_VALUE && !nameTaken(GetLastError())) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        Failure failed = lastFailure();
        staged.temporary.clear();
        return failed;
    }
    DWORD error = 0;
    const EmitBytes emit = [&](std::string_view bytes) {
        return error == 0 && writeAll(file, bytes, error);
    };
    const bool ok = produce(emit) && error == 0;
    if (finish(file, ok, error)) return {};
    discardReplacement(staged);
    return error != 0 ? systemFailure(SystemError::windowsApi(error))
                      : failureOf(Problem::ContentNotMade);
}

Failure commitReplacement(const StagedFile &staged, const FileIdentity *) {
    // Under Wine ReplaceFileW is two renames, the old file aside and the new
    // one in, and keeps nothing that one rename would not: one rename never
    // leaves the key file missing between them. It cannot replace a file
    // that a program holds open, sharing deletion, as Windows' own rename
    // cannot; ReplaceFileW, which moves that file aside first, then serves.
    if (runningUnderWine()) {
        if (MoveFileExW(staged.temporary.c_str(), staged.target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return {};
        if (GetLastError() != ERROR_ACCESS_DENIED) return lastFailure();
    }
    // The old file goes aside under a fresh name, so that a replace that
    // fails half way can put it back.
    const fs::path aside = asideNameBeside(staged.target);
    if (ReplaceFileW(staged.target.c_str(), staged.temporary.c_str(), aside.c_str(), 0, nullptr,
                     nullptr)) {
        DeleteFileW(aside.c_str());
        return {};
    }
    const DWORD code = GetLastError();
    Failure failed = systemFailure(SystemError::windowsApi(code));
    if (code != ERROR_UNABLE_TO_MOVE_REPLACEMENT && code != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2)
        return failed;
    // Moved aside, but the new file did not take its name: the old one goes back.
    if (GetFileAttributesW(aside.c_str()) != INVALID_FILE_ATTRIBUTES &&
        !MoveFileExW(aside.c_str(), staged.target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        failed.fate = Fate::OldKeptAs;
        failed.kept = aside.u8string();
    }
    return failed;
}

Failure commitNewFile(const StagedFile &staged) {
    // Without MOVEFILE_REPLACE_EXISTING: a file made there meanwhile stays.
    if (MoveFileExW(staged.temporary.c_str(), staged.target.c_str(), MOVEFILE_WRITE_THROUGH))
        return {};
    const DWORD code = GetLastError();
    Failure failed = systemFailure(SystemError::windowsApi(code));
    if (nameTaken(code)) failed.problem = Problem::NameTaken;
    return failed;
}

void discardReplacement(const StagedFile &staged) {
    if (!staged.temporary.empty()) DeleteFileW(staged.temporary.c_str());
}

Failure copyToNewFile(const fs::path &from, const fs::path &to) {
    HANDLE in = openToRead(from);
    if (in == INVALID_HANDLE_VALUE) return lastFailure();
    HANDLE out = createExclusively(to, attributesToKeep(from));
    if (out == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        CloseHandle(in);
        Failure failed = systemFailure(SystemError::windowsApi(code));
        if (nameTaken(code)) failed.problem = Problem::NameTaken;
        return failed;
    }
    DWORD error = 0;
    const bool ok = finish(out, copyBytes(in, out, error), error);
    CloseHandle(in);
    if (ok) return {};
    Failure failed = systemFailure(SystemError::windowsApi(error));
    DeleteFileW(to.c_str());
    return failed;
}

Failure overwriteInPlace(const fs::path &target, const fs::path &from,
                         const StillAsRead &stillAsRead) {
    HANDLE in = openToRead(from);
    if (in == INVALID_HANDLE_VALUE) return lastFailure();
    // Shared for reading, as the game holds the file, but not for writing:
    // two writers in place never come between each other.
    HANDLE out = CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        Failure failed = lastFailure();
        CloseHandle(in);
        return withFate(failed, Fate::AsItWas);
    }
    if (Failure same = stillAsRead()) {
        CloseHandle(out);
        CloseHandle(in);
        return withFate(same, Fate::AsItWas);
    }
    DWORD error = 0;
    bool ok = copyBytes(in, out, error);
    if (ok && !SetEndOfFile(out)) {
        error = GetLastError();
        ok = false;
    }
    ok = finish(out, ok, error);
    CloseHandle(in);
    return ok ? Failure{} : systemFailure(SystemError::windowsApi(error));
}
