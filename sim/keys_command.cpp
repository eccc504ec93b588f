#include "config/key_file.h"
#include "sim/commands.h"
#include "tools/console/console_text.h"
#include "tools/failure/failure.h"
#include "tools/file_kind/file_kind.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

// The plugin's own reader on each file, opened as the plugin opens it. A file
// that cannot be opened or read (a folder) is reported, never shown as seven
// unbound keys. A FIFO or a device is refused before it is opened, so that
// nothing waits on it.
int printKeyBindings(const std::vector<std::string> &files) {
    int status = exitDone;
    for (const std::string &path : files) {
        if (fileKind(std::filesystem::u8path(path)).kind == FileKind::Other) {
            status = reportFailure(
                "korvane-sim", during(failureOf(Problem::NotRegularFile), Step::OpenKeyFile, path));
            continue;
        }
        errno = 0;
        std::ifstream file(std::filesystem::u8path(path), keyFileMode);
        if (!file.is_open()) {
            status =
                reportFailure("korvane-sim", during(systemFailure(errno), Step::OpenKeyFile, path));
            continue;
        }
        KeyBindings bindings;
        readKeyBindings(file, bindings);
        if (file.bad()) {
            status =
                reportFailure("korvane-sim", during(systemFailure(errno), Step::ReadKeyFile, path));
            continue;
        }
        if (files.size() > 1) std::printf("== %s\n", escapedText(path).c_str());
        for (const KeyDefinition &key : keyNames)
            std::printf("%s=%d\n", key.name, bindings.*key.field);
    }
    std::fflush(stdout);
    return status;
}
