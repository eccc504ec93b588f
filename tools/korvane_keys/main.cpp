// korvane-keys: explains a key file line by line, as the plugin reads it,
// and warns of keys that cannot work. Exit status (tools/exit_status): 0 when
// the file binds the clutch and all four gears with no warning, 1 otherwise or
// when a file cannot be used, 2 for a bad command line.
#include "tools/exit_status/exit_status.h"
#include "tools/keys_doctor/key_file_doctor.h"
#include "tools/korvane_keys/console_wait.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char program[] = "korvane-keys";
constexpr char usage[] = "usage: korvane-keys FILE...\n"
                         "       korvane-keys --version\n"
                         "Explains, line by line, what the plugin reads from each key file.\n";

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return exitDone;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs("korvane-keys " KORVANE_VERSION "\n", stdout);
        return exitDone;
    }
    if (args.empty()) {
        const int status = reportBadCommandLine(program, "no key file given", usage);
        // Double-clicked: say how a player uses it before the window closes.
        if (consoleClosesOnExit()) {
            std::fputs("To check a key file, drop it onto korvane-keys.exe.\n", stderr);
            waitForEnter();
        }
        return status;
    }
    for (const std::string &arg : args) {
        if (arg.size() > 1 && arg[0] == '-')
            return reportBadCommandLine(program, "unknown option '" + arg + "'", usage);
    }
    const int status = explainKeyFiles(args, program);
    // A file dropped onto the program: keep its window open until read.
    if (args.size() == 1 && consoleClosesOnExit()) waitForEnter();
    return status;
}
