#include "tools/korvane_keys/key_file_store.h"

#include "tools/key_file/text_encoding.h"
#include "tools/safe_write/file_kind.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr int backupNames = 1000; // .bak, then .bak.1 to .bak.999

// Empty for a regular or missing file; else why it is refused.
std::string kindRefusal(const fs::path &path, bool &exists) {
    std::string reason;
    const FileKind kind = fileKind(path, reason);
    exists = kind == FileKind::Regular;
    return kind == FileKind::Unknown ? reason : notAFileReason(kind);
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
// Its bytes are read only under the lock: the reading open shares no
// deletion on Windows, so a writer saving meanwhile would take the file for
// one the game holds and write it in place.
std::string refusal(const fs::path &path, bool &exists, bool locked) {
    std::string reason = kindRefusal(path, exists);
    if (reason.empty() && exists) reason = editRefusal(path);
    if (reason.empty() && exists && locked) reason = savedAsUtf16(path);
    return reason;
}

// One run edits one file at a time: opening it again in the same run (bind
// handing its keys to set's save) shares the lock it holds, rather than
// waiting on itself.
std::shared_ptr<KeyFileLock> runsLock(const fs::path &path, std::string &error) {
    static std::weak_ptr<KeyFileLock> held;
    static fs::path heldFor;
    std::error_code failed;
    const fs::path absolute = fs::absolute(path, failed);
    std::shared_ptr<KeyFileLock> lock = held.lock();
    if (lock && !failed && absolute == heldFor) return lock;
    lock = lockKeyFile(path, error);
    held = lock;
    heldFor = absolute;
    return lock;
}

// A copy of the old file under the first free name: a player's own .bak,
// and a copy an earlier save made, are never overwritten.
bool makeBackup(const fs::path &file, fs::path &backup, std::string &error) {
    for (int n = 0; n < backupNames; ++n) {
        backup = file;
        backup += n == 0 ? ".bak" : ".bak." + std::to_string(n);
        switch (copyToNewFile(file, backup, error)) {
        case NewCopy::Made: return true;
        case NewCopy::NameTaken: continue;
        case NewCopy::Failed: error = "cannot keep a copy of it: " + error; return false;
        }
    }
    error = "cannot keep a copy of it: every name from .bak to .bak." +
            std::to_string(backupNames - 1) + " is taken";
    return false;
}

// Copies the old file aside, then writes the staged content over it. Should
// that fail, the copy is written back, and removed again once it is.
bool writeInPlace(const StagedFile &staged, bool heldOpen, SavedKeyFile &saved,
                  std::string &error) {
    fs::path backup;
    if (!makeBackup(staged.target, backup, error)) return false;
    saved.inPlace = true;
    saved.heldOpen = heldOpen;
    saved.backup = backup.u8string();
    if (overwriteInPlace(staged.target, staged.temporary, error)) return true;
    std::string ignored;
    if (overwriteInPlace(staged.target, backup, ignored)) {
        std::error_code kept;
        fs::remove(backup, kept);
        error += "; it is left as it was";
    } else {
        error += "; the old file is kept as " + saved.backup;
    }
    return false;
}

} // namespace

bool openKeyFileForEdit(const std::string &path, StoredKeyFile &file, std::string &error) {
    file = StoredKeyFile{};
    file.path = fs::u8path(path);
    // Refused before the lock, so that nothing waits on a FIFO or a device
    // and nothing is made beside a file that may not be changed; looked at
    // again under it, as another program may have changed it meanwhile.
    error = refusal(file.path, file.exists, false);
    if (!error.empty()) return false;
    file.lock = runsLock(file.path, error);
    if (!file.lock) return false;
    error = refusal(file.path, file.exists, true);
    return error.empty();
}

bool saveKeyFile(const StoredKeyFile &old, const ProduceContent &produce, SavedKeyFile &saved,
                 std::string &error) {
    saved = SavedKeyFile{};
    StagedFile staged;
    constexpr char untouched[] = "; it is left as it was";
    if (!stageReplacement(old.path, produce, staged, error)) {
        error = (error.empty() ? "the new content could not be made" : error) + untouched;
        return false;
    }
    bool heldOpen = false;
    // The game may open the file between the look and the rename: a failed
    // rename is then followed by the write in place.
    if (!old.exists || !mustWriteInPlace(staged.target, heldOpen)) {
        if (commitReplacement(staged, error)) return true;
        std::error_code failed;
        if (!fs::exists(staged.temporary, failed)) return false; // renamed, not flushed
        if (!old.exists || !mustWriteInPlace(staged.target, heldOpen)) {
            discardReplacement(staged);
            error += untouched;
            return false;
        }
    }
    const bool written = writeInPlace(staged, heldOpen, saved, error);
    discardReplacement(staged);
    return written;
}
