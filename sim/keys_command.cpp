#include "config/key_file.h"
#include "sim/commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int printKeyBindings(const std::vector<std::string> &files) {
    int status = 0;
    for (const std::string &path : files) {
        KeyBindings bindings;
        errno = 0;
        if (!readKeyFile(path.c_str(), bindings)) {
            const int reason = errno;
            std::fflush(stdout);
            std::fprintf(stderr, "korvane-sim: cannot open key file '%s'%s%s\n", path.c_str(),
                         reason != 0 ? ": " : "", reason != 0 ? std::strerror(reason) : "");
            status = 1;
            continue;
        }
        if (files.size() > 1) std::printf("== %s\n", path.c_str());
        for (const KeyName &key : keyNames) std::printf("%s=%d\n", key.name, bindings.*key.field);
    }
    std::fflush(stdout);
    return status;
}
