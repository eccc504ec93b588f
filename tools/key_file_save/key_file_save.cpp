#include "tools/key_file_save/key_file_save.h"

#include "tools/file_kind/file_kind.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/text_encoding.h"
#include "tools/key_file_save/stop_request.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr int backupNames = 1000; // .bak, then .bak.1 to .bak.999
constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(20);

// Takes the lock beside the key file, trying until another run lets it go
// or the wait is over.
Failure lockKeyFile(const fs::path &file, std::shared_ptr<KeyFileLock> &lock) {
    const fs::path name = lockFileNameOf(file);
    const auto until = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        if (Failure refused = tryLockKeyFile(name, file, lock)) return refused;
        if (lock) return {};
        if (std::chrono::steady_clock::now() >= until) return failureOf(Problem::KeyFileBusy);
        std::this_thread::sleep_for(lockPoll);
    }
}

Failure savedAsUtf16(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::string sample(encodingSample, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    return looksLikeUtf16(sample) ? failureOf(Problem::SavedAsUtf16) : Failure{};
}

// Empty when the file may be edited (or made); else why not, and the cure.
// It is opened only under the lock: on Windows an open by a run that waits
// could stop the holder's rename.
Failure checkUnderLock(const fs::path &path, bool &exists) {
    if (Failure kind = checkKind(path, exists); kind || !exists) return kind;
    if (Failure editable = checkEditable(path)) return editable;
    return savedAsUtf16(path);
}

// A copy of the old file under the first free name: a player's own .bak,
// and a copy an earlier save made, are never overwritten.
Failure makeBackup(const fs::path &file, fs::path &backup) {
    for (int n = 0; n < backupNames; ++n) {
        backup = file;
        backup += keptCopySuffix(n);
        Failure copied = copyToNewFile(file, backup);
        if (!copied) return {};
        if (copied.problem == Problem::NameTaken) continue;
        copied.problem = Problem::BackupFailed;
        return copied;
    }
    return failureOf(Problem::NoBackupName, {std::to_string(backupNames - 1)});
}

// FNV-1a over the file's bytes: what it held, to tell a change of the same
// size made within the same tick of the clock.
bool fileDigest(const fs::path &file, std::uint64_t &digest) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) return false;
    digest = 14695981039346656037ull;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            digest ^= static_cast<unsigned char>(buffer[i]);
            digest *= 1099511628211ull;
        }
        if (!in) break;
    }
    return !in.bad();
}

// The file's state now; a file that cannot be read again is being written.
Failure currentState(const fs::path &file, KeyFileState &state) {
    state = KeyFileState{};
    if (Failure identity = fileIdentity(file, state)) return identity;
    if (!state.exists || fileDigest(file, state.digest)) return {};
    return failureOf(Problem::KeyFileBeingWritten);
}

// Whether the file is still the one the plan was made from, and no program
// came to write it; when not, the save stops with KeyFileBeingWritten.
bool stillAsRead(const KeyFileUnderEdit &old) {
    KeyFileState now;
    // The lease last, so that what comes after it is only the save itself.
    return !currentState(old.path, now) && now == old.state &&
           (!old.watch || noWriterSince(*old.watch));
}

// The file as it was: nothing made, for a new one.
Fate untouched(const KeyFileUnderEdit &file) {
    return file.exists ? Fate::AsItWas : Fate::NothingMade;
}

// A save that failed, with the file as it was unless the failure says
// otherwise (saved all the same, or the old file kept aside).
Failure saveFailed(const KeyFileUnderEdit &old, Failure why) {
    return during(std::move(why), Step::SaveKeyFile, old.name, untouched(old));
}

// Copies the old file aside, then writes the staged content over it. Should
// that fail, the copy is written back, and removed again once it is.
Failure writeInPlace(const StagedFile &staged, const KeyFileUnderEdit &old, bool heldOpen,
                     SavedKeyFile &saved) {
    fs::path backup;
    if (Failure copy = makeBackup(staged.target, backup)) return saveFailed(old, copy);
    const auto unchanged = [&] {
        return stillAsRead(old) ? Failure{} : failureOf(Problem::KeyFileBeingWritten);
    };
    Failure written = overwriteInPlace(staged.target, staged.temporary, unchanged);
    std::error_code kept;
    // Stopped before the file changed: it is as it was, and the copy goes.
    if (written && written.fate == Fate::AsItWas) {
        fs::remove(backup, kept);
        return saveFailed(old, written);
    }
    saved.inPlace = true;
    saved.heldOpen = heldOpen;
    saved.backup = backup.u8string();
    if (!written) return {};
    const auto always = [] { return Failure{}; };
    if (overwriteInPlace(staged.target, backup, always)) {
        written.fate = Fate::OldKeptAs;
        written.kept = saved.backup;
        return saveFailed(old, written);
    }
    fs::remove(backup, kept);
    return saveFailed(old, written);
}

} // namespace

Failure checkKind(const fs::path &path, bool &exists) {
    const PathKind kind = fileKind(path);
    exists = kind.kind == FileKind::Regular;
    return notAFile(kind);
}

namespace {

// A change refused before anything was written: the file as it was (nothing
// made, for a new one).
Failure changeRefused(const KeyFileUnderEdit &file, Failure why) {
    return during(std::move(why), Step::ChangeKeyFile, file.name, untouched(file));
}

} // namespace

Failure openKeyFileForEdit(const std::string &path, KeyFileUnderEdit &file) {
    file = KeyFileUnderEdit{};
    file.path = fs::u8path(path);
    file.name = path;
    // A mistake of the command line: nothing is said of the file.
    if (Failure dangling = danglingLink(file.path))
        return during(dangling, Step::ChangeKeyFile, file.name);
    // Refused before the lock, so that nothing waits on a FIFO or a device
    // and nothing is made beside a file that may not be changed; looked at
    // again under it, as another program may have changed it meanwhile.
    if (Failure refused = checkWithoutOpening(file.path, file.exists))
        return changeRefused(file, refused);
    if (Failure locked = lockKeyFile(file.path, file.lock)) return changeRefused(file, locked);
    if (Failure refused = checkUnderLock(file.path, file.exists))
        return changeRefused(file, refused);
    return {};
}

Failure watchKeyFile(KeyFileUnderEdit &file) {
    if (file.exists)
        if (Failure watched = watchWriters(file.path, file.watch))
            return changeRefused(file, watched);
    if (Failure state = currentState(file.path, file.state)) return changeRefused(file, state);
    // Made or removed since it was opened: the plan would not fit.
    if (file.state.exists == file.exists) return {};
    return changeRefused(file, failureOf(Problem::KeyFileBeingWritten));
}

void releaseKeyFile(KeyFileUnderEdit &file) {
    file.watch.reset();
    file.lock.reset();
}

Failure saveKeyFile(KeyFileUnderEdit &old, const ProduceContent &produce, SavedKeyFile &saved) {
    saved = SavedKeyFile{};
    StagedFile staged;
    if (Failure staging = stageReplacement(old.path, produce, staged))
        // A copy that did not go as planned, as the file changed under it.
        return saveFailed(old,
                          stillAsRead(old) ? staging : failureOf(Problem::KeyFileBeingWritten));
    const auto stop = [&](Failure why) {
        discardReplacement(staged);
        return saveFailed(old, std::move(why));
    };
    if (!stillAsRead(old)) return stop(failureOf(Problem::KeyFileBeingWritten));
    // The last moment a stop can leave the file as it was; from the commit
    // on, the run goes on to report what it did.
    if (stopNoted()) return stop(failureOf(Problem::StoppedBeforeSave));
    if (!old.exists) {
        Failure made = commitNewFile(staged);
        if (!made || made.fate == Fate::SavedBut) return saveFailed(old, made);
        if (made.problem == Problem::NameTaken) made = failureOf(Problem::KeyFileBeingWritten);
        return stop(made);
    }
    bool heldOpen = false;
    // The game may open the file between the look and the rename: a failed
    // rename is then followed by the write in place.
    if (!mustWriteInPlace(staged.target, heldOpen)) {
        if (watchEndsBeforeRename()) {
            old.watch.reset();
            if (!stillAsRead(old)) return stop(failureOf(Problem::KeyFileBeingWritten));
        }
        const FileIdentity watched{old.state.device, old.state.index};
        Failure committed = commitReplacement(staged, &watched);
        const bool changed = !committed || committed.fate == Fate::SavedBut;
        // A writer that came at the rename wrote to the old file.
        if (changed && old.watch && !noWriterSince(*old.watch))
            return saveFailed(old, withFate(failureOf(Problem::WriterAtTheSave), Fate::SavedBut));
        if (changed) return committed ? saveFailed(old, committed) : Failure{};
        if (committed.fate == Fate::OldKeptAs || !mustWriteInPlace(staged.target, heldOpen))
            return stop(committed);
    }
    old.watch.reset();
    Failure written = writeInPlace(staged, old, heldOpen, saved);
    discardReplacement(staged);
    return written;
}
