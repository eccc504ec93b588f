#include "tools/korvane_keys/key_file_store.h"

#include "tools/key_file/key_file_name.h"
#include "tools/key_file/text_encoding.h"
#include "tools/korvane_keys/stop_request.h"
#include "tools/file_kind/file_kind.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int backupNames = 1000; // .bak, then .bak.1 to .bak.999
// Said when a writer came at the moment of the rename: its write went to the
// old file, which is no longer the key file.
constexpr char writerAtTheSave[] =
    "another program opened the old file to write it at that moment, so its change is not in "
    "the key file: look at the file, and run the command again if need be";

// After a commit that failed: whether the new file took the old one's place
// all the same (only its flush failed).
bool savedAnyway(const StagedFile &staged) {
    std::error_code failed;
    return !fs::exists(staged.temporary, failed);
}

std::string savedAsUtf16(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::string sample(encodingSample, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    if (!looksLikeUtf16(sample)) return "";
    return "it is saved as UTF-16, which the plugin cannot read: save it as ANSI or UTF-8 first "
           "(Notepad: File, Save as, Encoding)";
}

// Empty when the file may be edited (or made); else why not, and the cure.
// It is opened only under the lock: on Windows an open by a run that waits
// could stop the holder's rename.
std::string refusal(const fs::path &path, bool &exists) {
    std::string reason = kindRefusal(path, exists);
    if (reason.empty() && exists) reason = editRefusal(path);
    if (reason.empty() && exists) reason = savedAsUtf16(path);
    return reason;
}

// A copy of the old file under the first free name: a player's own .bak,
// and a copy an earlier save made, are never overwritten.
bool makeBackup(const fs::path &file, fs::path &backup, std::string &error) {
    for (int n = 0; n < backupNames; ++n) {
        backup = file;
        backup += keptCopySuffix(n);
        const WriteOutcome copied = copyToNewFile(file, backup);
        if (copied.done) return true;
        if (copied.nameTaken) continue;
        error = "cannot keep a copy of it: " + copied.reason;
        return false;
    }
    error = "cannot keep a copy of it: every name from .bak to .bak." +
            std::to_string(backupNames - 1) + " is taken; remove the copies you no longer need";
    return false;
}

// FNV-1a over the file's bytes: what it held, to tell a change of the same
// size made within the same tick of the clock.
bool fileDigest(const fs::path &file, std::uint64_t &digest, std::string &error) {
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
        error = "cannot read it again";
        return false;
    }
    digest = 14695981039346656037ull;
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            digest ^= static_cast<unsigned char>(buffer[i]);
            digest *= 1099511628211ull;
        }
        if (!in) break;
    }
    if (!in.bad()) return true;
    error = "cannot read it again";
    return false;
}

bool currentState(const fs::path &file, KeyFileState &state, std::string &error) {
    state = KeyFileState{};
    if (!fileIdentity(file, state, error)) return false;
    return !state.exists || fileDigest(file, state.digest, error);
}

// Whether the file is still the one the plan was made from, and no program
// came to write it; when not, the save stops with keyFileBeingWritten.
bool stillAsRead(const StoredKeyFile &old) {
    KeyFileState now;
    std::string unread; // a file that cannot be read again is not as it was read
    // The lease last, so that what comes after it is only the save itself.
    return currentState(old.path, now, unread) && now == old.state &&
           (!old.watch || noWriterSince(*old.watch));
}

// A save that failed: with the file as it was (nothing made, for a new one)
// when `untouched`.
FileOutcome saveFailed(const StoredKeyFile &old, std::string why, bool untouched) {
    FileOutcome failed = fileFailed("save key file", old.name, std::move(why), untouched);
    failed.wasMissing = !old.exists;
    return failed;
}

// A change saved, though `what` went wrong after it.
FileOutcome savedAllTheSame(const StoredKeyFile &old, std::string what) {
    return fileSavedBut(old.name, std::move(what));
}

// Copies the old file aside, then writes the staged content over it. Should
// that fail, the copy is written back, and removed again once it is.
FileOutcome writeInPlace(const StagedFile &staged, const StoredKeyFile &old, bool heldOpen,
                         SavedKeyFile &saved) {
    fs::path backup;
    std::string error;
    if (!makeBackup(staged.target, backup, error)) return saveFailed(old, error, true);
    const auto unchanged = [&] {
        return stillAsRead(old) ? WriteOutcome{} : writeFailed(keyFileBeingWritten);
    };
    const WriteOutcome written = overwriteInPlace(staged.target, staged.temporary, unchanged);
    const std::string &why = written.reason;
    // Stopped before the file changed: it is as it was, and the copy goes.
    if (!written.done && written.untouched) {
        std::error_code kept;
        fs::remove(backup, kept);
        return saveFailed(old, why, true);
    }
    saved.inPlace = true;
    saved.heldOpen = heldOpen;
    saved.backup = backup.u8string();
    if (written.done) return {};
    const auto always = [] { return WriteOutcome{}; };
    if (!overwriteInPlace(staged.target, backup, always).done)
        return saveFailed(old, why + "; the old file is kept as " + saved.backup, false);
    std::error_code kept;
    fs::remove(backup, kept);
    return saveFailed(old, why, true);
}

} // namespace

std::string kindRefusal(const fs::path &path, bool &exists) {
    const PathKind kind = fileKind(path);
    exists = kind.kind == FileKind::Regular;
    return kind.kind == FileKind::Unknown ? kind.reason : notAFileReason(kind.kind);
}

namespace {

// A change refused before anything was written: the file as it was (nothing
// made, for a new one), unless the refusal is a mistake of the command line.
FileOutcome changeRefused(const StoredKeyFile &file, std::string why) {
    FileOutcome refused = fileFailed("change key file", file.name, std::move(why), !file.mistaken);
    refused.wasMissing = !file.exists;
    return refused;
}

} // namespace

FileOutcome openKeyFileForEdit(const std::string &path, StoredKeyFile &file) {
    file = StoredKeyFile{};
    file.path = fs::u8path(path);
    file.name = path;
    std::string error = danglingLinkRefusal(file.path);
    file.mistaken = !error.empty();
    if (file.mistaken) return changeRefused(file, error);
    // Refused before the lock, so that nothing waits on a FIFO or a device
    // and nothing is made beside a file that may not be changed; looked at
    // again under it, as another program may have changed it meanwhile.
    error = refusalWithoutOpening(file.path, file.exists);
    if (!error.empty()) return changeRefused(file, error);
    file.lock = lockKeyFile(file.path, error);
    if (!file.lock) return changeRefused(file, error);
    error = refusal(file.path, file.exists);
    return error.empty() ? FileOutcome{} : changeRefused(file, error);
}

FileOutcome watchKeyFile(StoredKeyFile &file) {
    std::string error;
    if (file.exists) {
        file.watch = watchWriters(file.path, error);
        if (!file.watch) return changeRefused(file, error);
    }
    if (!currentState(file.path, file.state, error)) return changeRefused(file, error);
    // Made or removed since it was opened: the plan would not fit.
    if (file.state.exists == file.exists) return {};
    return changeRefused(file, keyFileBeingWritten);
}

void releaseKeyFile(StoredKeyFile &file) {
    file.watch.reset();
    file.lock.reset();
}

FileOutcome saveKeyFile(StoredKeyFile &old, const ProduceContent &produce, SavedKeyFile &saved) {
    saved = SavedKeyFile{};
    StagedFile staged;
    if (const WriteOutcome staging = stageReplacement(old.path, produce, staged); !staging.done) {
        // A copy that did not go as planned, as the file changed under it.
        const std::string why = stillAsRead(old) ? staging.reason : keyFileBeingWritten;
        return saveFailed(old, why.empty() ? "the new content could not be made" : why, true);
    }
    const auto stop = [&](const std::string &why) {
        discardReplacement(staged);
        return saveFailed(old, why, true);
    };
    if (!stillAsRead(old)) return stop(keyFileBeingWritten);
    // The last moment a stop can leave the file as it was; from the commit
    // on, the run goes on to report what it did.
    if (stopNoted()) return stop(stoppedBeforeSave);
    if (!old.exists) {
        const WriteOutcome made = commitNewFile(staged);
        if (made.done) return {};
        if (savedAnyway(staged)) // made, not flushed
            return savedAllTheSame(old, made.reason);
        return stop(made.nameTaken ? keyFileBeingWritten : made.reason);
    }
    bool heldOpen = false;
    // The game may open the file between the look and the rename: a failed
    // rename is then followed by the write in place.
    if (!mustWriteInPlace(staged.target, heldOpen)) {
        if (watchEndsBeforeRename()) {
            old.watch.reset();
            if (!stillAsRead(old)) return stop(keyFileBeingWritten);
        }
        const WriteOutcome committed = commitReplacement(staged);
        const bool changed = committed.done || savedAnyway(staged);
        if (changed && old.watch && !noWriterSince(*old.watch))
            return savedAllTheSame(old, writerAtTheSave);
        if (committed.done) return {};
        if (changed) // renamed, not flushed
            return savedAllTheSame(old, committed.reason);
        if (!mustWriteInPlace(staged.target, heldOpen)) return stop(committed.reason);
    }
    old.watch.reset();
    FileOutcome written = writeInPlace(staged, old, heldOpen, saved);
    discardReplacement(staged);
    return written;
}
