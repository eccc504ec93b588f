// The save's one way to the file system: a table of the operations it uses,
// a real one for each platform (posix/, windows/), which a test may replace
// with its own to see the order of the calls and make any of them fail.
// Private to tools/key_file_save and its tests.
#pragma once

#include "tools/failure/failure.h"
#include "tools/safe_write/safe_write.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

struct KeyFileLock;
struct WriterWatch;

// Which file a name gave: its identity, size and time of its last change.
struct KeyFileState {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    bool operator==(const KeyFileState &other) const {
        return exists == other.exists && device == other.device && index == other.index &&
               size == other.size && modified == other.modified;
    }
};

struct SaveFileSystem {
    using Path = std::filesystem::path;

    // What differs between the platforms as data: whether the watch must end
    // before the file is replaced by a rename (Windows: an open file cannot
    // be replaced), else it ends after, and still tells of a writer that
    // came at the rename. Before a write in place it always ends: that write
    // is a writer too.
    bool watchEndsBeforeRename = false;

    // The lock: a byte-range lock, which both builds see under Wine, on the
    // lock file beside the file that `file` names, named from that file's
    // own name as the folder spells it, so that two spellings of one name
    // take one lock. One try never waits: `lock` held, or null when another
    // run holds it (or has just removed it); failed when something other
    // than a lock file is at its name, or it cannot be made or opened.
    std::function<Path(const Path &file)> lockFileName;
    std::function<Failure(const Path &name, const Path &file, std::shared_ptr<KeyFileLock> &lock)>
        tryLock;

    // The look, before the lock (without opening the file: an open could
    // stop the holder's rename on Windows) and under it. A dangling link is
    // a mistake of the command line (Problem::DanglingLink and the like).
    std::function<Failure(const Path &path)> danglingLink;
    std::function<Failure(const Path &file, bool &exists)> checkWithoutOpening;
    std::function<Failure(const Path &file)> checkEditable;

    // The watch for programs that open the existing file to write: failed,
    // with Problem::KeyFileBeingWritten, when one has it open to write now;
    // `noWriterSince` false once one has opened it since.
    std::function<Failure(const Path &file, std::shared_ptr<WriterWatch> &watch)> watchWriters;
    std::function<bool(const WriterWatch &watch)> noWriterSince;
    // The identity, size and time of the file at `file` (links followed);
    // exists false when it is missing.
    std::function<Failure(const Path &file, KeyFileState &state)> identity;
    // The file opened for one of the save's readings.
    std::function<Failure(const Path &file, std::ifstream &in)> openToRead;

    // The copy and the commit (tools/safe_write): `replacing` is the file the
    // key file must still be.
    std::function<Failure(const Path &target, const ProduceContent &produce, StagedFile &staged)>
        stage;
    std::function<Failure(const StagedFile &staged, const FileIdentity *replacing)>
        commitReplacement;
    std::function<Failure(const StagedFile &staged)> commitNewFile;
    std::function<void(const StagedFile &staged)> discard;
    // Whether a rename over the file would split it from other names, or
    // from the game that holds it open; `heldOpen` says which.
    std::function<bool(const Path &file, bool &heldOpen)> mustWriteInPlace;
    std::function<Failure(const Path &from, const Path &to)> copyToNewFile;
    std::function<Failure(const Path &target, const Path &from, const StillAsRead &stillAsRead)>
        overwriteInPlace;
    std::function<void(const Path &file)> remove;
    // The old files a replace stopped half way left aside beside the key
    // file, the newest first (OwnFile::Aside).
    std::function<std::vector<Path>(const Path &file)> asideCopies;
};

// The platform's real table: its own part (posix/, windows/), and the safe
// write's steps (tools/safe_write).
const SaveFileSystem &platformFileSystem();

// The platform's own part of its table, as the fields above say.
namespace platform_save {
extern const bool watchEndsBeforeRename;
std::filesystem::path lockFileNameOf(const std::filesystem::path &file);
Failure tryLockKeyFile(const std::filesystem::path &name, const std::filesystem::path &file,
                       std::shared_ptr<KeyFileLock> &lock);
Failure danglingLink(const std::filesystem::path &path);
Failure checkWithoutOpening(const std::filesystem::path &file, bool &exists);
Failure checkEditable(const std::filesystem::path &path);
Failure watchWriters(const std::filesystem::path &file, std::shared_ptr<WriterWatch> &watch);
bool noWriterSince(const WriterWatch &watch);
Failure fileIdentity(const std::filesystem::path &file, KeyFileState &state);
bool mustWriteInPlace(const std::filesystem::path &file, bool &heldOpen);
} // namespace platform_save

// What both platforms' tables share: Problem::IsFolder and the like for
// anything but a regular or missing file (`exists` says which), and the
// file opened to read, or the system's error.
Failure checkKind(const std::filesystem::path &path, bool &exists);
Failure openForReading(const std::filesystem::path &file, std::ifstream &in);
