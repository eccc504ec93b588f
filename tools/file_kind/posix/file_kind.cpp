/*
 * Sorts a path by a single stat call, which follows links and opens nothing.
 */
#include "tools/file_kind/file_kind.h"

#include <cerrno>
#include <sys/stat.h>

PathKind fileKind(const std::filesystem::path &path) {
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0) {
        // As links are followed, a link to nothing ends here too.
        if (errno == ENOENT) return {FileKind::Missing};
        return {FileKind::Unknown, errno};
    }
    if (S_ISREG(status.st_mode)) return {FileKind::Regular};
    return {S_ISDIR(status.st_mode) ? FileKind::Folder : FileKind::Other};
}

bool isDeviceName(const std::filesystem::path &) { return false; }
