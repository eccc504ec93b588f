/*
 * Gathers how the program was started: its own folder, whether that is the current one, and the
 * name it was called by.
 */
#include "tools/korvane_keys/tool_start.h"

#include "tools/korvane_keys/program_folder.h"

#include <filesystem>
#include <fstream>
#include <system_error>

ToolStart thisToolStart() {
    namespace fs = std::filesystem;
    ToolStart start;
    start.folder = programFolder();
    std::error_code error;
    start.inItsFolder =
        !start.folder.empty() && fs::equivalent(fs::current_path(), start.folder, error);
    // argv[0], as the shell was given it: the first string of the command line.
    std::ifstream commandLine("/proc/self/cmdline", std::ios::binary);
    std::getline(commandLine, start.invokedAs, '\0');
    // "./tools/korvane-keys" gives "korvane-keys"; a call without a slash is kept whole.
    const std::size_t slash = start.invokedAs.rfind('/');
    start.name = slash == std::string::npos ? start.invokedAs : start.invokedAs.substr(slash + 1);
    return start;
}
