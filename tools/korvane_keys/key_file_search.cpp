/*
 * Lists each folder once, without its subfolders, and sorts its regular files by name into exact
 * and near matches. Results keep the order of the folders given, so the caller decides which comes
 * first.
 */
#include "tools/korvane_keys/key_file_search.h"

#include "tools/key_file/key_file_name.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

KeyFileSearch searchKeyFiles(const std::vector<std::string> &folders) {
    namespace fs = std::filesystem;
    KeyFileSearch search;
    std::vector<fs::path> seen;
    for (const std::string &folder : folders) {
        std::error_code error;
        // Compared in canonical form, so "." and the full path of the same folder count as one.
        const fs::path canonical = fs::weakly_canonical(fs::u8path(folder), error);
        if (error || std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        std::vector<std::string> found, misnamed;
        for (fs::directory_iterator entry(fs::u8path(folder), error), end; !error && entry != end;
             entry.increment(error)) {
            // Kept apart from error, so an entry that cannot be examined is passed over without
            // ending the listing.
            std::error_code kindError;
            if (!entry->is_regular_file(kindError)) continue;
            const std::string name = entry->path().filename().u8string();
            if (isKeyFileName(name))
                found.push_back(entry->path().u8string());
            else if (isMisnamedKeyFile(name))
                misnamed.push_back(entry->path().u8string());
        }
        // Directory order is unspecified; sorting within the folder makes the result repeatable.
        std::sort(found.begin(), found.end());
        std::sort(misnamed.begin(), misnamed.end());
        search.found.insert(search.found.end(), found.begin(), found.end());
        search.misnamed.insert(search.misnamed.end(), misnamed.begin(), misnamed.end());
    }
    return search;
}
