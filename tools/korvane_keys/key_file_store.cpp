#include "tools/korvane_keys/key_file_store.h"

#include "tools/exit_status/exit_status.h"

#include "tools/keys_doctor/text_encoding.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

bool loadKeyFileForEdit(const std::string &path, StoredKeyFile &file, std::string &error) {
    struct stat status = {};
    if (stat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            file = StoredKeyFile{};
            return true;
        }
        error = systemReason(errno);
        return false;
    }
    if ((status.st_mode & S_IFMT) == S_IFDIR) {
        error = "it is a folder, not a file";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) {
        error = systemReason(errno);
        return false;
    }
    std::ostringstream content;
    content << in.rdbuf();
    if (in.bad()) {
        error = "read error";
        return false;
    }
    file.exists = true;
    file.content = content.str();
    if (looksLikeUtf16(file.content.substr(0, encodingSample))) {
        error = "it is saved as UTF-16, which the plugin cannot read: save it as ANSI or UTF-8 "
                "first (Notepad: File, Save as, Encoding)";
        return false;
    }
    return true;
}
