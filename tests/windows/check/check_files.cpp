/*
 * Wraps the Windows file calls for the checks: UTF-8 and UTF-16 conversion, reading whole files,
 * listing, scratch folders and removal of whole trees. Paths are wide strings throughout. Both
 * listings and the removal go through one search helper, which leaves out the dot entries and
 * sorts the rest, so results do not depend on the file system's order. System failures come back
 * as false or as an empty result; removal reports nothing.
 */
#include "check/check_files.h"

#include <algorithm>
#include <windows.h>

namespace {

std::wstring join(const std::wstring &folder, const std::wstring &name) {
    return folder + L"\\" + name;
}

// Without this filter removeTree would descend into the folder itself and its parent.
bool isDotEntry(const WIN32_FIND_DATAW &entry) {
    const std::wstring name = entry.cFileName;
    return name == L"." || name == L"..";
}

// The entries of `folder` that `wanted` accepts, sorted.
template <typename Wanted>
std::vector<std::wstring> entries(const std::wstring &folder, Wanted wanted) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(join(folder, L"*").c_str(), &entry);
    // A folder that cannot be searched gives the same empty list as one with no matches.
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so it is handled before the next is
    // asked for.
    do {
        if (!isDotEntry(entry) && wanted(entry)) names.emplace_back(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

bool isFolderEntry(const WIN32_FIND_DATAW &entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

} // namespace

// Asks for the length first, then converts into a string of that size. Passing the byte count
// keeps a terminating null out of the result, but a count of 0 is an error to the system, hence
// the early return. The two bytes of "é" become one unit.
std::wstring widen(const std::string &utf8) {
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, &text[0], length);
    return text;
}

std::string narrow(const std::wstring &utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int length =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, &text[0], length, nullptr, nullptr);
    return text;
}

// The folder of the running executable, without a trailing slash: C:\t\a.exe gives C:\t.
std::wstring programFolder() {
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
    // Cuts off the unused nulls, which would otherwise stay in the string.
    path.resize(length);
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool readFile(const std::wstring &path, std::string &bytes) {
    bytes.clear();
    // Sharing for writing lets a file be read while another process still has it open to write.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[65536];
    DWORD got = 0;
    bool ok = true;
    // Success with 0 bytes is the end of the file; a failed read also ends the loop but leaves
    // `ok` false, with the bytes read so far kept.
    while ((ok = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return ok;
}

bool isFolder(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // The invalid value has all bits set, the directory bit included, so it must be ruled out
    // first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<std::wstring> subfolders(const std::wstring &folder) {
    return entries(folder, isFolderEntry);
}

std::vector<std::wstring> filesEndingIn(const std::wstring &folder, const std::wstring &suffix) {
    return entries(folder, [&suffix](const WIN32_FIND_DATAW &entry) {
        const std::wstring name = entry.cFileName;
        // The name must be longer than the suffix: a file called just ".log" does not match
        // ".log". The size test also keeps the subtraction from wrapping. Case matters.
        return !isFolderEntry(entry) && name.size() > suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
}

// False also when the folder already exists, which makeScratchFolder relies on to find an unused
// name.
bool makeFolder(const std::wstring &path) { return CreateDirectoryW(path.c_str(), nullptr) != 0; }

bool makeScratchFolder(std::wstring &path) {
    wchar_t temp[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // When the buffer is too small the call returns the size it needs, so a length above MAX_PATH
    // means nothing was written.
    if (length == 0 || length > MAX_PATH) return false;
    const std::wstring base =
        std::wstring(temp, length) + L"korvane-check-" + std::to_wstring(GetCurrentProcessId());
    // A folder left by an earlier run of the same process id is not reused.
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // Tries the plain name, then -1 up to -99.
        path = attempt == 0 ? base : base + L"-" + std::to_wstring(attempt);
        if (makeFolder(path)) return true;
    }
    return false;
}

void removeTree(const std::wstring &path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // A link to a folder is removed, never followed.
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryW(path.c_str());
        return;
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        // A read-only file cannot be deleted, so its attributes are reset first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
        return;
    }
    // The list is complete and the search closed before anything is deleted. Contents go first
    // because RemoveDirectoryW takes only an empty folder.
    for (const std::wstring &name : entries(path, [](const WIN32_FIND_DATAW &) { return true; }))
        removeTree(join(path, name));
    RemoveDirectoryW(path.c_str());
}
