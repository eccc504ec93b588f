/*
 * Compares file names with the one the plugin reads, ASCII case aside, and words the advice for
 * near misses. The folder search keeps the regular files that pass the near-miss test. The note
 * for a missing file runs that search on the file's own folder and joins what it finds into one
 * clause.
 */
#include "tools/key_file/key_file_name.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/key_file/ascii_case.h"
#include "tools/key_file/key_file_rules.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

bool isKeyFileName(const std::string &name) { return asciiLower(name) == asciiLower(keyFileName); }

bool isMisnamedKeyFile(const std::string &name) {
    // sizeof counts the closing NUL too, so 5 covers it and the four bytes of the ending: 18 - 5
    // leaves the 13 of "Korvaneconfig".
    const std::string stem =
        asciiLower(std::string(keyFileName, sizeof keyFileName - 5)); // no ".ini"
    // A name shorter than the stem compares unequal, so it is no near miss.
    return !isKeyFileName(name) && asciiLower(name).compare(0, stem.size(), stem) == 0;
}

std::vector<std::string> misnamedKeyFilesIn(const std::string &folder) {
    namespace fs = std::filesystem;
    std::vector<std::string> misnamed;
    // With an error code nothing throws for a folder that cannot be opened: the iterator equals
    // `end` at once. An error midway keeps the names found so far.
    std::error_code error;
    // Names as UTF-8 on every system, as the command line gives them.
    for (fs::directory_iterator entry(fs::u8path(folder.empty() ? "." : folder), error), end;
         !error && entry != end; entry.increment(error)) {
        // Kept apart from `error`, so an entry whose kind cannot be read is skipped and the
        // listing goes on.
        std::error_code kindError;
        if (entry->is_regular_file(kindError) &&
            isMisnamedKeyFile(entry->path().filename().u8string()))
            misnamed.push_back(entry->path().u8string());
    }
    // Directory order is unspecified; sorting makes the message repeatable.
    std::sort(misnamed.begin(), misnamed.end());
    return misnamed;
}

std::string misnamedNeighbourNote(const std::string &path) {
    const std::string name = fileNameOf(path);
    if (!isKeyFileName(name)) return {};
    std::vector<std::string> names;
    // The folder part keeps its slash; a bare name leaves it empty, which means the current
    // folder.
    for (const std::string &found : misnamedKeyFilesIn(path.substr(0, path.size() - name.size())))
        names.push_back(escapedText(fileNameOf(found)));
    if (names.empty()) return {};
    return ", but " + joinedList(names) + (names.size() == 1 ? " is" : " are") +
           " there, which the plugin never reads: rename it to " + keyFileName +
           " (Explorer hides the end of known file names; to see it: View, Show, File name "
           "extensions)";
}

std::string fileNameOf(const std::string &path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string misnamedAdvice(const std::string &name) {
    const std::string right = keyFileName;
    return "the plugin never reads " + escapedText(name) + ": it reads only " + right + ", from " +
           keyFileFolder + ". Rename it to " + right +
           ". Explorer hides the end of known file names (" + right + ".txt shows as " + right +
           "); to see it: View, Show, File name extensions (Windows 11), or View, File name "
           "extensions (Windows 10).";
}
