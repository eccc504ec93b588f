// On Windows the running game keeps its key file open, sharing reads and
// writes but not deletion, so a rename onto it fails with a sharing
// violation until the game ends. The file is then written in place.
#include "tools/korvane_keys/key_file_store.h"

#include "tools/exit_status/system_message.h"

#include <windows.h>

namespace {

// Writes the whole of `content` to `path`: a new file, or over an existing
// one that others may hold open for reading and writing.
bool writeFile(const std::string &path, const std::string &content, DWORD disposition,
               std::string &error) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot write " + path + ": " + systemMessage(GetLastError());
        return false;
    }
    DWORD written = 0;
    const auto size = static_cast<DWORD>(content.size());
    const bool ok = WriteFile(file, content.data(), size, &written, nullptr) && written == size &&
                    SetEndOfFile(file) && FlushFileBuffers(file);
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok) error = "cannot write " + path + ": " + systemMessage(code);
    return ok;
}

} // namespace

bool saveKeyFile(const std::string &path, const std::string &content, const StoredKeyFile &old,
                 SavedKeyFile &saved, std::string &error) {
    saved = SavedKeyFile{};
    const std::string temporary = newKeyFilePath(path);
    if (!writeFile(temporary, content, CREATE_ALWAYS, error)) {
        DeleteFileA(temporary.c_str());
        return false;
    }
    if (MoveFileExA(temporary.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    DeleteFileA(temporary.c_str());
    if (!old.exists || (code != ERROR_SHARING_VIOLATION && code != ERROR_ACCESS_DENIED)) {
        error = "cannot replace it: " + systemMessage(code);
        return false;
    }
    // Held open: keep the old bytes first, so a failed write loses nothing.
    saved.backup = backupKeyFilePath(path);
    if (!writeFile(saved.backup, old.content, CREATE_ALWAYS, error)) return false;
    saved.inPlace = true;
    return writeFile(path, content, OPEN_EXISTING, error);
}
