/*
 * Merges what several folders hold into one result, keeping the order of the folders, so the front
 * of each list comes from the earliest folder that had such a file.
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
        const fs::path canonical = fs::weakly_canonical(fs::u8path(folder), error);
        // Canonical paths make "." equal to the same folder's full path, so no file is listed
        // twice. A folder that cannot be resolved is passed over silently.
        if (error || std::find(seen.begin(), seen.end(), canonical) != seen.end()) continue;
        seen.push_back(canonical);
        const KeyFilesInFolder files = keyFilesIn(folder);
        search.found.insert(search.found.end(), files.found.begin(), files.found.end());
        search.misnamed.insert(search.misnamed.end(), files.misnamed.begin(), files.misnamed.end());
        search.kept.insert(search.kept.end(), files.kept.begin(), files.kept.end());
    }
    return search;
}
