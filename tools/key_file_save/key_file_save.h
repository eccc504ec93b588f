// Reading a key file to change it, and saving the change so that nothing is
// ever lost. One lock per key file name (a lock file beside it) is held from
// the read to the save, so two runs of the tool never interleave their edits;
// and from before the file is read to the save, any other program that opens
// it to write, or a change of the file itself (another name of it, another
// program), stops the save with nothing written. A file that may not be
// changed, or is not a regular file, is refused before anything is written. The new file is
// written beside the old one and takes its place in one step
// (tools/safe_write). A file with other names (hard links), and on Windows a
// file the game holds open, cannot be replaced without splitting it from its
// other names or the game: it is written in place, after a copy of the old
// one is kept under a free name.
#pragma once

#include "tools/failure/failure.h"
#include "tools/safe_write/safe_write.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct KeyFileLock;
struct WriterWatch;

// Which file a name gave, and what it held: its identity, size, time of its
// last change and a digest of its bytes.
struct KeyFileState {
    bool exists = false;
    std::uint64_t device = 0;
    std::uint64_t index = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::uint64_t digest = 0;
    bool operator==(const KeyFileState &other) const {
        return exists == other.exists && device == other.device && index == other.index &&
               size == other.size && modified == other.modified && digest == other.digest;
    }
};

// A key file from its opening for an edit to the end of its save.
struct KeyFileUnderEdit {
    std::filesystem::path path;
    std::string name; // the path as given (UTF-8), for messages
    bool exists = false;
    std::shared_ptr<KeyFileLock> lock;
    std::shared_ptr<WriterWatch> watch; // from watchKeyFile to the save
    KeyFileState state;                 // as watchKeyFile found it
};

// Locks the key file at `path` (UTF-8) and checks that it may be changed,
// without reading it. A missing file may be made. Failed (Step::ChangeKeyFile,
// the file left as it was) for a folder, anything but a regular file, a link
// to a file that does not exist (a mistake of the command line, and then
// nothing is said of the file), a file that may not be written, one saved as
// UTF-16, or one that another run is changing (the wait for it is brief).
Failure openKeyFileForEdit(const std::string &path, KeyFileUnderEdit &file);

// Starts watching the opened file for writers and notes its state: called
// right before the file is read for the plan of the save. Failed, with
// Problem::KeyFileBeingWritten, when another program has it open to write now.
Failure watchKeyFile(KeyFileUnderEdit &file);

// Lets the lock go, once the save is over, so that the next run need not
// wait while this one reports.
void releaseKeyFile(KeyFileUnderEdit &file);

struct SavedKeyFile {
    bool inPlace = false;  // written in place, the old file copied to `backup`
    bool heldOpen = false; // because the game holds it open (else: it has other names)
    std::string backup;
};

// Saves what `produce` writes as the new key file; `old` is the opened and
// watched file, still locked. `produce` may read the old file while it
// writes: the file is not touched before the new content is whole, and not
// at all when it is no longer as watchKeyFile found it. On failure ("save
// key file") the file is as it was (Fate::AsItWas or NothingMade), or, if it
// could not be put back, its copy is named (Fate::OldKeptAs); or the change
// is saved (Fate::SavedBut), and the problem is what went wrong after (not
// yet on disk; a writer that came at the very moment of the save).
Failure saveKeyFile(KeyFileUnderEdit &old, const ProduceContent &produce, SavedKeyFile &saved);

// Failure::IsFolder and the like for anything but a regular or missing file
// (`exists` says which).
Failure checkKind(const std::filesystem::path &path, bool &exists);

// The platform's part (posix/key_file_store.cpp, windows/key_file_store.cpp).
// The lock: a byte-range lock, which both builds see under Wine, on the lock
// file beside the file that `file` names, named from that file's own name as
// the folder spells it, so that two spellings of one name take one lock.
std::filesystem::path lockFileNameOf(const std::filesystem::path &file);
// One try at the lock at `name` for the key file `file`, never waiting:
// `lock` held, or null when another run holds it (or has just removed it);
// failed when something other than a lock file is at its name, or it cannot
// be made or opened.
Failure tryLockKeyFile(const std::filesystem::path &name, const std::filesystem::path &file,
                       std::shared_ptr<KeyFileLock> &lock);
// Watches the existing file for programs that open it to write; failed, with
// Problem::KeyFileBeingWritten, when one has it open to write now.
Failure watchWriters(const std::filesystem::path &file, std::shared_ptr<WriterWatch> &watch);
// False once a program has opened the file to write since the watch began.
bool noWriterSince(const WriterWatch &watch);
// Whether the watch must end before the file is replaced by a rename (else
// it ends after, and still tells of a writer that came at the rename).
// Before a write in place it always ends: that write is a writer too.
bool watchEndsBeforeRename();
// The identity, size and time of change of the file at `file` (links
// followed) in `state`, its digest aside; exists false when it is missing.
Failure fileIdentity(const std::filesystem::path &file, KeyFileState &state);
// Empty unless `path` is a symbolic link to a file that does not exist; else
// a DanglingLink problem, a mistake of the command line, naming its target.
Failure danglingLink(const std::filesystem::path &path);
// What may be told of the file before the lock is held, without opening it
// (an open could stop the holder's rename on Windows): empty, with `exists`,
// when it is a regular file that seems fit to change, or no file yet.
Failure checkWithoutOpening(const std::filesystem::path &file, bool &exists);
// Empty when the existing regular file may be read and written; else why
// not, with its cure. Nothing about the file is changed to allow it.
Failure checkEditable(const std::filesystem::path &path);
// Whether a rename over the file would split it from other names, or from the
// game that holds it open; `heldOpen` says which.
bool mustWriteInPlace(const std::filesystem::path &file, bool &heldOpen);
