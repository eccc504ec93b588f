#include "tools/key_file/key_file_name.h"

#include "tools/safe_write/safe_write.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/key_file/ascii_case.h"
#include "tools/key_file/key_file_rules.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool allDigits(const std::string &text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// When a file was last written, as the local date and time "2027-01-03 09:55".
std::string writtenAt(const fs::path &file) {
    std::error_code error;
    const fs::file_time_type written = fs::last_write_time(file, error);
    if (error) return "";
    // C++17 has no conversion of the file clock: measured from now on both clocks.
    const auto system = std::chrono::system_clock::now() +
                        std::chrono::duration_cast<std::chrono::system_clock::duration>(
                            written - fs::file_time_type::clock::now());
    const std::time_t when = std::chrono::system_clock::to_time_t(system);
    const std::tm *local = std::localtime(&when);
    char text[32];
    if (local == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", local) == 0)
        return "";
    return text;
}

} // namespace

bool isKeyFileName(const std::string &name) { return asciiLower(name) == asciiLower(keyFileName); }

std::string keptCopySuffix(int n) { return n == 0 ? ".bak" : ".bak." + std::to_string(n); }

OwnFile ownFileOf(const std::string &name) {
    const std::string lower = asciiLower(name);
    const std::string own = asciiLower(keyFileName) + ".";
    if (lower.compare(0, own.size(), own) != 0) return OwnFile::None;
    const std::string rest = lower.substr(own.size() - 1); // from the "."
    if (rest == lockSuffix) return OwnFile::Lock;
    if (rest == ".bak" || (rest.compare(0, 5, ".bak.") == 0 && allDigits(rest.substr(5))))
        return OwnFile::KeptCopy;
    // "." PART ".tmp" or ".old", the part one word.
    const bool onePart = rest.size() > 5 && rest.find('.', 1) == rest.size() - 4;
    if (onePart && rest.compare(rest.size() - 4, 4, ".tmp") == 0) return OwnFile::Temporary;
    if (onePart && rest.compare(rest.size() - 4, 4, asideSuffix) == 0) return OwnFile::Aside;
    return OwnFile::None;
}

bool isMisnamedKeyFile(const std::string &name) {
    const std::string stem =
        asciiLower(std::string(keyFileName, sizeof keyFileName - 5)); // no ".ini"
    return !isKeyFileName(name) && ownFileOf(name) == OwnFile::None &&
           asciiLower(name).compare(0, stem.size(), stem) == 0;
}

KeyFilesInFolder keyFilesIn(const std::string &folder) {
    KeyFilesInFolder files;
    std::vector<std::pair<fs::file_time_type, std::string>> kept, aside;
    std::error_code error;
    // Names as UTF-8 on every system, as the command line gives them.
    for (fs::directory_iterator entry(fs::u8path(folder.empty() ? "." : folder), error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code kindError;
        if (!entry->is_regular_file(kindError)) continue;
        const std::string name = entry->path().filename().u8string();
        if (isKeyFileName(name))
            files.found.push_back(entry->path().u8string());
        else if (isMisnamedKeyFile(name))
            files.misnamed.push_back(entry->path().u8string());
        else if (ownFileOf(name) == OwnFile::KeptCopy)
            kept.emplace_back(entry->last_write_time(kindError), entry->path().u8string());
        else if (ownFileOf(name) == OwnFile::Aside)
            aside.emplace_back(entry->last_write_time(kindError), entry->path().u8string());
    }
    std::sort(files.found.begin(), files.found.end());
    std::sort(files.misnamed.begin(), files.misnamed.end());
    for (const auto &[dated, paths] :
         {std::pair{&kept, &files.kept}, std::pair{&aside, &files.aside}}) {
        std::sort(dated->begin(), dated->end(), [](const auto &a, const auto &b) { return a > b; });
        for (const auto &copy : *dated) paths->push_back(copy.second);
    }
    return files;
}

Failure missingKeyFile(const std::string &path, SystemError error) {
    Failure missing = systemFailure(error);
    const std::string name = fileNameOf(path);
    if (!isKeyFileName(name)) return missing;
    const KeyFilesInFolder beside = keyFilesIn(path.substr(0, path.size() - name.size()));
    std::vector<std::string> names;
    for (const std::string &found : beside.misnamed) names.push_back(fileNameOf(found));
    if (!beside.aside.empty()) {
        missing.problem = Problem::MissingAsideBeside;
        missing.names = {fileNameOf(beside.aside.front()), keyFileName};
    } else if (names.empty() && !beside.kept.empty()) {
        const std::string when = writtenAt(fs::u8path(beside.kept.front()));
        missing.problem =
            when.empty() ? Problem::MissingKeptBeside : Problem::MissingKeptBesideWritten;
        missing.names = {fileNameOf(beside.kept.front()), keyFileName, when};
    } else if (!names.empty()) {
        missing.problem =
            names.size() == 1 ? Problem::MissingMisnamedBeside : Problem::MissingMisnamedBesideMany;
        missing.names = {joinedList(names), keyFileName};
    }
    return missing;
}

std::string keptCopyAdvice(const std::string &path) {
    const std::string when = writtenAt(fs::u8path(path));
    return escapedText(fileNameOf(path)) + " is a copy of a key file that korvane-keys kept" +
           (when.empty() ? "" : " (last written " + when + ")") + ", and there is no " +
           keyFileName + " beside it. To put it back, rename the copy to " + keyFileName + ".";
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
