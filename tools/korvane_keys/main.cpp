// korvane-keys: explains a key file line by line, as the plugin reads it,
// and warns of keys that cannot work; binds keys by name (set) or by
// pressing them (bind). Exit status (tools/exit_status): 0 done (for the
// doctor: the file binds the clutch and all four gears with no warning), 1 a
// file that could not be used (for the doctor: or one that needs fixing), 2 a
// bad command line.
#include "config/key_file.h"
#include "tools/exit_status/exit_status.h"
#include "tools/keys_doctor/key_file_doctor.h"
#include "tools/korvane_keys/bind_command.h"
#include "tools/korvane_keys/console_wait.h"
#include "tools/korvane_keys/explorer_start.h"
#include "tools/korvane_keys/set_command.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char program[] = "korvane-keys";

constexpr char usage[] =
    "usage: korvane-keys [--all] FILE...         explain each key file, line by line\n"
    "       korvane-keys set [--force] FILE NAME=KEY...\n"
    "                                            bind keys by name: Clutch=Shift FirstGear=1\n"
    "       korvane-keys bind [FILE]             bind the clutch and gears by pressing them\n"
    "       korvane-keys --version\n"
    "--all shows every line, also those that name no key and change nothing. FILE defaults\n"
    "to Korvaneconfig.ini for bind. KEY is a key's name (Shift, Ctrl, A, 1, F1, Numpad1, Up,\n"
    "Space, ...) or its code in hex (0x10). set and bind refuse W, the Right arrow, a mouse\n"
    "button or a key already on the clutch or a gear; set --force saves it anyway.\n";

int run(const std::vector<std::string> &args) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        return exitDone;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::fputs("korvane-keys " KORVANE_VERSION "\n", stdout);
        return exitDone;
    }
    if (!args.empty() && args[0] == "set")
        return runSetCommand({args.begin() + 1, args.end()}, program, usage);
    if (!args.empty() && args[0] == "bind") {
        if (args.size() > 2)
            return reportBadCommandLine(program, "bind takes at most one key file", usage);
        if (args.size() == 2 && args[1].size() > 1 && args[1][0] == '-')
            return reportBadCommandLine(program, "unknown option '" + args[1] + "'", usage);
        const std::unique_ptr<KeyPresses> presses = playerKeyPresses();
        return runBind(args.size() == 2 ? args[1] : keyFileName, *presses, program);
    }
    std::vector<std::string> files;
    bool all = false;
    for (const std::string &arg : args) {
        if (arg == "--all")
            all = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return reportBadCommandLine(program, "unknown option '" + arg + "'", usage);
        else
            files.push_back(arg);
    }
    if (files.empty()) return reportBadCommandLine(program, "no key file given", usage);
    return explainKeyFiles(files, program, all);
}

} // namespace

int main(int argc, char **argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Started from Explorer, the window closes with the program: keep it
    // until the player has read it, whatever was dropped onto the program.
    if (consoleClosesOnExit()) {
        const int status = args.empty() ? startWithoutFile(program) : run(args);
        waitForEnter();
        return status;
    }
    if (args.empty()) return reportBadCommandLine(program, "no key file given", usage);
    return run(args);
}
