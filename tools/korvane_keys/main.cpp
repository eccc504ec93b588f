// korvane-keys: explains a key file line by line, as the plugin reads it,
// and warns of keys that cannot work; binds keys by name (set) or by
// pressing them (bind). Exit status (tools/failure): 0 done (for the
// doctor: the file binds the clutch and all four gears with no warning), 1 a
// file that could not be used (for the doctor: or one that needs fixing), 2 a
// bad command line, 3 a change saved whose report could not be written.
#include "config/key_file.h"
#include "tools/console/console_streams.h"
#include "tools/console/console_text.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/failure/failure.h"
#include "tools/failure/standard_output.h"
#include "tools/korvane_keys/bind_command.h"
#include "tools/korvane_keys/console_wait.h"
#include "tools/korvane_keys/explorer_start.h"
#include "tools/korvane_keys/help_text.h"
#include "tools/korvane_keys/set_command.h"
#include "tools/korvane_keys/tool_start.h"
#include "tools/program_entry/program_entry.h"

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char program[] = "korvane-keys";

// help, --help or -h anywhere before a -- on the command line: the help,
// whatever else is there (a file named help is ./help).
bool asksForHelp(const std::vector<std::string> &args) {
    if (!args.empty() && args[0] == "help") return true;
    for (const std::string &arg : args) {
        if (arg == "--") return false;
        if (arg == "--help" || arg == "-h") return true;
    }
    return false;
}

int run(const std::vector<std::string> &args) {
    if (asksForHelp(args)) {
        if (args[0] == "help" && args.size() > 1)
            return reportBadCommandLine(program, "help takes nothing after it");
        writeText(stdout, keysHelp);
        return exitDone;
    }
    if (args.size() == 1 && args[0] == "--version") {
        writeText(stdout, "korvane-keys " KORVANE_VERSION "\n");
        return exitDone;
    }
    if (!args.empty() && args[0] == "set")
        return runSetCommand({args.begin() + 1, args.end()}, program);
    if (!args.empty() && args[0] == "bind") {
        const std::vector<std::string> after(args.begin() + 1, args.end());
        const EditOptions options = editOptions(after);
        if (!options.unknown.empty())
            return reportBadCommandLine(program, unknownOption(options.unknown));
        const std::vector<std::string> rest(
            after.begin() + static_cast<std::ptrdiff_t>(options.first), after.end());
        if (rest.size() > 1)
            return reportBadCommandLine(program, "bind takes at most one key file");
        if (rest.size() == 1 && rest[0] == "help" && !options.ended)
            return reportBadCommandLine(program, helpAsFile());
        const std::unique_ptr<KeyPresses> presses = playerKeyPresses();
        return runBind(rest.empty() ? keyFileName : rest[0], *presses, program, options.force);
    }
    std::vector<std::string> files;
    bool all = false, optionsEnded = false;
    for (const std::string &arg : args) {
        const bool option = !optionsEnded && arg.size() > 1 && arg[0] == '-';
        if (!option)
            files.push_back(arg);
        else if (arg == "--")
            optionsEnded = true;
        else if (arg == "--all")
            all = true;
        else
            return reportBadCommandLine(program, unknownOption(arg));
    }
    if (files.empty()) return reportBadCommandLine(program, "no key file given");
    return explainKeyFiles(files, program, all, playerToolCommand());
}

int runCommandLine(const std::vector<std::string> &args) {
    // Started from Explorer, the window closes with the program: keep it
    // until the player has read it, whatever was dropped onto the program.
    if (consoleClosesOnExit()) {
        const int status = args.empty() ? startWithoutFile(program) : run(args);
        waitForEnter();
        return status;
    }
    if (args.empty()) return explainWithoutFile(program);
    return run(args);
}

} // namespace

int utf8Main(int argc, char **argv) {
    routeStandardStreams();
    const int status = runCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    return closeStandardOutput(program, status, errno);
}
