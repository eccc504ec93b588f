#include "tools/key_file_save/key_file_save.h"

#include "config/key_file.h"
#include "tools/file_kind/file_kind.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/text_encoding.h"
#include "tools/key_file_save/save_file_system.h"
#include "tools/key_file_save/stop_request.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace fs = std::filesystem;

// An edit from its lock to its commit or its end.
struct KeyFileEdit {
    const SaveFileSystem *files = nullptr;
    fs::path path;
    std::string name; // the path as given (UTF-8), for messages
    bool exists = false;
    std::shared_ptr<KeyFileLock> lock;
    std::shared_ptr<WriterWatch> watch; // from the plan to the commit
    KeyFileState state;                 // as the watch found it
    std::uint64_t digest = 0;           // of the plan's reading
    std::string putBackFrom;            // the old file put back from aside, if one was
};

void KeyFileEditEnd::operator()(KeyFileEdit *edit) const { delete edit; }

namespace {

constexpr int backupNames = 1000; // .bak, then .bak.1 to .bak.999
constexpr auto lockWait = std::chrono::seconds(5);
constexpr auto lockPoll = std::chrono::milliseconds(20);

// FNV-1a over the bytes a reading hands on: what the file held, to tell a
// change of the same size made within the same tick of the clock.
struct Digest {
    std::uint64_t value = 14695981039346656037ull;
    void take(const char *bytes, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            value ^= static_cast<unsigned char>(bytes[i]);
            value *= 1099511628211ull;
        }
    }
};

// One of the save's readings of the old file: its bytes, digested as they
// go, and the error of a read that failed. What its reader leaves unread
// (past a 0x1A byte, say) is digested too, so that two readings compare. A
// file not made yet, never opened, reads as empty.
struct Reading {
    std::ifstream in;
    Digest digest;
    int error = 0;
    std::size_t read(char *buffer, std::size_t size) {
        if (!in.is_open()) return 0;
        errno = 0;
        const std::size_t got = readKeyFileChunk(in, buffer, size);
        if (got == 0 && in.bad() && error == 0) error = errno != 0 ? errno : EIO;
        digest.take(buffer, got);
        return got;
    }
    ReadKeyFileBytes bytes() {
        return [this](char *buffer, std::size_t size) { return read(buffer, size); };
    }
    void finish() {
        char rest[1 << 16];
        while (in.is_open() && error == 0 && read(rest, sizeof rest) != 0) {
        }
        in.close();
    }
};

// The file as it was: nothing made, for a new one.
Fate untouched(const KeyFileEdit &edit) { return edit.exists ? Fate::AsItWas : Fate::NothingMade; }

// A change refused before anything was written.
Failure changeRefused(const KeyFileEdit &edit, Failure why) {
    return during(std::move(why), Step::ChangeKeyFile, edit.name, untouched(edit));
}

// A save that failed, with the file as it was unless the failure says
// otherwise (saved all the same, or the old file kept aside).
Failure saveFailed(const KeyFileEdit &edit, Failure why) {
    return during(std::move(why), Step::SaveKeyFile, edit.name, untouched(edit));
}

Failure beingWritten() { return failureOf(Problem::KeyFileBeingWritten); }

Failure lockKeyFile(const KeyFileEdit &edit, std::shared_ptr<KeyFileLock> &lock) {
    const fs::path name = edit.files->lockFileName(edit.path);
    const auto until = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        if (Failure refused = edit.files->tryLock(name, edit.path, lock)) return refused;
        if (lock) return {};
        if (std::chrono::steady_clock::now() >= until) return failureOf(Problem::KeyFileBusy);
        std::this_thread::sleep_for(lockPoll);
    }
}

Failure savedAsUtf16(const KeyFileEdit &edit) {
    std::ifstream in;
    if (edit.files->openToRead(edit.path, in)) return {}; // said by the plan's reading
    std::string sample(encodingSample, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    return looksLikeUtf16(sample) ? failureOf(Problem::SavedAsUtf16) : Failure{};
}

// The digest of the file as it is now, read once more for the last look;
// a file that cannot be read again is not as it was read.
bool currentDigest(const KeyFileEdit &edit, std::uint64_t &digest) {
    Reading reading;
    if (edit.state.exists && edit.files->openToRead(edit.path, reading.in)) return false;
    reading.finish();
    digest = reading.digest.value;
    return reading.error == 0;
}

// Whether the file is still the one the plan read, and no program came to
// write it.
bool stillAsRead(const KeyFileEdit &edit) {
    KeyFileState now;
    std::uint64_t digest = 0;
    // The watch last, so that what comes after it is only the save itself.
    return !edit.files->identity(edit.path, now) && now == edit.state &&
           currentDigest(edit, digest) && digest == edit.digest &&
           (!edit.watch || edit.files->noWriterSince(*edit.watch));
}

// A copy of the old file under the first free name: a player's own .bak,
// and a copy an earlier save made, are never overwritten.
Failure makeBackup(const KeyFileEdit &edit, const fs::path &file, fs::path &backup) {
    for (int n = 0; n < backupNames; ++n) {
        backup = file;
        backup += keptCopySuffix(n);
        Failure copied = edit.files->copyToNewFile(file, backup);
        if (!copied) return {};
        if (copied.problem == Problem::NameTaken) continue;
        // The system's error said as the copy's; any other says itself.
        if (copied.problem == Problem::System) copied.problem = Problem::BackupFailed;
        return copied;
    }
    return failureOf(Problem::NoBackupName, {std::to_string(backupNames - 1)});
}

// The staged content written over the file in place, once a whole copy of
// the old file is kept. Should that fail, the copy is written back, and
// removed again once it is.
Failure writeInPlace(const KeyFileEdit &edit, const StagedFile &staged, bool heldOpen,
                     SavedKeyFile &saved) {
    fs::path backup;
    if (Failure copy = makeBackup(edit, staged.target, backup)) return copy;
    const auto unchanged = [&] { return stillAsRead(edit) ? Failure{} : beingWritten(); };
    Failure written = edit.files->overwriteInPlace(staged.target, staged.temporary, unchanged);
    // Stopped before the file changed: it is as it was, and the copy goes.
    if (written && written.fate == Fate::AsItWas) {
        edit.files->remove(backup);
        return written;
    }
    saved.inPlace = true;
    saved.heldOpen = heldOpen;
    saved.backup = backup.u8string();
    if (!written) return {};
    const auto always = [] { return Failure{}; };
    if (edit.files->overwriteInPlace(staged.target, backup, always)) {
        written.fate = Fate::OldKeptAs;
        written.kept = saved.backup;
        return written;
    }
    edit.files->remove(backup);
    return withFate(written, Fate::AsItWas);
}

// Step 7 for an existing file: the temporary takes its place, or, where a
// rename would split it from its other names or from the game that holds it
// open, it is written in place. The game may open the file between the look
// and the rename: a rename that fails is then followed by the write in place.
Failure replaceFile(KeyFileEdit &edit, const StagedFile &staged, SavedKeyFile &saved) {
    const SaveFileSystem &files = *edit.files;
    bool heldOpen = false;
    if (!files.mustWriteInPlace(staged.target, heldOpen)) {
        if (files.watchEndsBeforeRename) {
            edit.watch.reset();
            if (!stillAsRead(edit)) return beingWritten();
        }
        const FileIdentity watched{edit.state.device, edit.state.index};
        Failure committed = files.commitReplacement(staged, &watched);
        const bool changed = !committed || committed.fate == Fate::SavedBut;
        // A writer that came at the rename wrote to the old file.
        if (changed && edit.watch && !files.noWriterSince(*edit.watch))
            return withFate(failureOf(Problem::WriterAtTheSave), Fate::SavedBut);
        if (changed || committed.fate == Fate::OldKeptAs ||
            !files.mustWriteInPlace(staged.target, heldOpen))
            return committed;
    }
    edit.watch.reset();
    return writeInPlace(edit, staged, heldOpen, saved);
}

// Step 7 for a file not there yet: made only while no file has its name.
Failure makeFile(const KeyFileEdit &edit, const StagedFile &staged) {
    Failure made = edit.files->commitNewFile(staged);
    if (made.problem == Problem::NameTaken) return beingWritten();
    return made;
}

} // namespace

Failure checkKind(const fs::path &path, bool &exists) {
    const PathKind kind = fileKind(path);
    exists = kind.kind == FileKind::Regular;
    return notAFile(kind);
}

Failure openForReading(const fs::path &file, std::ifstream &in) {
    errno = 0;
    in.open(file, std::ios::in | std::ios::binary);
    return in.is_open() ? Failure{} : systemFailure(errno != 0 ? errno : EIO);
}

const SaveFileSystem &platformFileSystem() {
    static const SaveFileSystem files = [] {
        namespace own = platform_save;
        SaveFileSystem table;
        table.watchEndsBeforeRename = own::watchEndsBeforeRename;
        table.lockFileName = own::lockFileNameOf;
        table.tryLock = own::tryLockKeyFile;
        table.danglingLink = own::danglingLink;
        table.checkWithoutOpening = own::checkWithoutOpening;
        table.checkEditable = own::checkEditable;
        table.watchWriters = own::watchWriters;
        table.noWriterSince = own::noWriterSince;
        table.identity = own::fileIdentity;
        table.mustWriteInPlace = own::mustWriteInPlace;
        table.openToRead = openForReading;
        table.stage = stageReplacement;
        table.commitReplacement = commitReplacement;
        table.commitNewFile = commitNewFile;
        table.discard = discardReplacement;
        table.copyToNewFile = copyToNewFile;
        table.overwriteInPlace = overwriteInPlace;
        table.remove = [](const fs::path &file) {
            std::error_code kept;
            fs::remove(file, kept);
        };
        table.asideCopies = [](const fs::path &file) {
            std::vector<fs::path> paths;
            const std::string name = file.u8string();
            for (const std::string &aside :
                 keyFilesIn(name.substr(0, name.size() - fileNameOf(name).size())).aside)
                paths.push_back(fs::u8path(aside));
            return paths;
        };
        return table;
    }();
    return files;
}

bool keyFileExists(const KeyFileEdit &edit) { return edit.exists; }
const std::string &keyFilePutBackFrom(const KeyFileEdit &edit) { return edit.putBackFrom; }
const fs::path &keyFilePath(const KeyFileEdit &edit) { return edit.path; }

Failure lockKeyFileForEdit(const std::string &path, LockedKeyFile &locked) {
    return lockKeyFileForEdit(path, locked, platformFileSystem());
}

Failure lockKeyFileForEdit(const std::string &path, LockedKeyFile &locked,
                           const SaveFileSystem &files) {
    LockedKeyFile edit(new KeyFileEdit);
    edit->files = &files;
    edit->path = fs::u8path(path);
    edit->name = path;
    // A mistake of the command line: nothing is said of the file.
    if (Failure dangling = files.danglingLink(edit->path))
        return during(dangling, Step::ChangeKeyFile, edit->name);
    // 2, what can be told before the lock, so that nothing waits on a FIFO
    // or a device and nothing is made beside a file that may not be changed.
    if (Failure refused = files.checkWithoutOpening(edit->path, edit->exists))
        return changeRefused(*edit, refused);
    // 1.
    if (Failure busy = lockKeyFile(*edit, edit->lock)) return changeRefused(*edit, busy);
    // 2, under the lock, as another program may have changed it meanwhile;
    // opened only now: on Windows an open by a run that waits could stop the
    // holder's rename.
    if (Failure kind = checkKind(edit->path, edit->exists)) return changeRefused(*edit, kind);
    // A replace stopped half way (Windows' moves the old file aside first)
    // left the key file under its aside name alone: it goes back first.
    if (!edit->exists)
        if (const std::vector<fs::path> aside = files.asideCopies(edit->path); !aside.empty()) {
            if (Failure back = files.commitNewFile(StagedFile{edit->path, aside.front()}))
                return changeRefused(*edit, back);
            edit->putBackFrom = aside.front().u8string();
            if (Failure kind = checkKind(edit->path, edit->exists))
                return changeRefused(*edit, kind);
        }
    if (edit->exists) {
        if (Failure refused = files.checkEditable(edit->path)) return changeRefused(*edit, refused);
        if (Failure utf16 = savedAsUtf16(*edit)) return changeRefused(*edit, utf16);
    }
    locked = std::move(edit);
    return {};
}

Failure planKeyFileSave(LockedKeyFile locked, const ReadForPlan &read,
                        PlannedKeyFileSave &planned) {
    KeyFileEdit &edit = *locked;
    const SaveFileSystem &files = *edit.files;
    // 3.
    if (edit.exists)
        if (Failure watched = files.watchWriters(edit.path, edit.watch))
            return changeRefused(edit, watched);
    if (Failure state = files.identity(edit.path, edit.state)) return changeRefused(edit, state);
    // Made or removed since it was looked at: the plan would not fit.
    if (edit.state.exists != edit.exists) return changeRefused(edit, beingWritten());
    // 4.
    Reading reading;
    if (edit.exists)
        if (Failure unread = files.openToRead(edit.path, reading.in))
            return during(unread, Step::ReadKeyFile, edit.name);
    read(reading.bytes());
    reading.finish();
    if (reading.error != 0)
        return during(systemFailure(reading.error), Step::ReadKeyFile, edit.name);
    edit.digest = reading.digest.value;
    planned.edit = std::move(locked);
    return {};
}

Failure commitKeyFileSave(PlannedKeyFileSave planned, const CopyWithEdits &copy,
                          SavedKeyFile &saved) {
    KeyFileEdit &edit = *planned.edit;
    const SaveFileSystem &files = *edit.files;
    saved = SavedKeyFile{};
    // 5. The old file is opened again for the copy, and closed before the
    // commit: on Windows a file that is open cannot be replaced.
    Reading reading;
    Failure gaveUp;
    const auto produce = [&](const EmitBytes &emit) {
        if (edit.exists)
            if (Failure unread = files.openToRead(edit.path, reading.in)) return !(gaveUp = unread);
        gaveUp = copy(reading.bytes(), emit);
        if (!gaveUp) reading.finish();
        if (!gaveUp && reading.error != 0)
            gaveUp = systemFailure(reading.error, Problem::CopyUnreadable);
        return !gaveUp;
    };
    StagedFile staged;
    if (Failure staging = files.stage(edit.path, produce, staged)) {
        // A copy that did not go as planned, as the file changed under it
        // (its reading, cut short, is not compared); else why the copy gave
        // up, or the write that failed.
        if (!stillAsRead(edit)) return saveFailed(edit, beingWritten());
        return saveFailed(edit, gaveUp ? gaveUp : staging);
    }
    const auto stop = [&](Failure why) {
        files.discard(staged);
        return saveFailed(edit, std::move(why));
    };
    // 6. The copy read the bytes the plan read, and the file has them still.
    if (reading.digest.value != edit.digest || !stillAsRead(edit)) return stop(beingWritten());
    if (stopNoted()) return stop(failureOf(Problem::StoppedBeforeSave));
    // 7.
    const Failure committed =
        edit.exists ? replaceFile(edit, staged, saved) : makeFile(edit, staged);
    if (committed && committed.fate != Fate::SavedBut && committed.fate != Fate::OldKeptAs)
        return stop(committed);
    // The new content, unless it is the key file now (or, kept aside, another
    // program's file that a swap back could not put back).
    if (saved.inPlace || committed.fate == Fate::OldKeptAs) files.discard(staged);
    // 8. The lock goes with `planned`.
    return committed ? saveFailed(edit, committed) : Failure{};
}
