// korvane-sim: the simulated script host. "run" loads the plugin and drives it
// through a scenario, printing the trace; "keys" runs the plugin's key file
// reader on files and prints the bindings, or with --explain what each line did.
#include "sim/commands.h"
#include "tools/exit_status/exit_status.h"
#include "tools/keys_doctor/key_file_doctor.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char usage[] = "usage: korvane-sim run SCENARIO [--dir DIR] [--plugin PATH] [--summary]\n"
                         "       korvane-sim keys [--explain] FILE...\n"
                         "       korvane-sim --version\n";

int usageError(const std::string &message) {
    return reportBadCommandLine("korvane-sim", message, usage);
}

// Takes "--name VALUE" or "--name=VALUE" at args[at]; advances `at` past it.
bool takeOption(const std::vector<std::string> &args, std::size_t &at, const char *name,
                std::string &value, std::string &error) {
    const std::string &arg = args[at];
    const std::string prefix = std::string(name) + "=";
    if (arg.compare(0, prefix.size(), prefix) == 0) {
        value = arg.substr(prefix.size());
    } else if (arg == name) {
        if (at + 1 >= args.size()) {
            error = std::string(name) + " needs a value";
            return true;
        }
        value = args[++at];
    } else {
        return false;
    }
    if (value.empty()) error = std::string(name) + " needs a value";
    return true;
}

int runCommand(const std::vector<std::string> &args) {
    RunOptions options;
    bool haveScenario = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        std::string error;
        if (takeOption(args, at, "--dir", options.directory, error) ||
            takeOption(args, at, "--plugin", options.pluginPath, error)) {
            if (!error.empty()) return usageError(error);
        } else if (args[at] == "--summary") {
            options.summary = true;
        } else if (args[at].size() > 1 && args[at][0] == '-') {
            return usageError("unknown option '" + args[at] + "' for run");
        } else if (haveScenario) {
            return usageError("run takes one scenario, got a second: '" + args[at] + "'");
        } else {
            options.scenarioPath = args[at];
            haveScenario = true;
        }
    }
    if (!haveScenario) return usageError("run needs a scenario file");
    return runScenario(options);
}

int keysCommand(const std::vector<std::string> &args) {
    std::vector<std::string> files;
    bool explain = false;
    for (const std::string &arg : args) {
        if (arg == "--explain")
            explain = true;
        else if (arg.size() > 1 && arg[0] == '-')
            return usageError("unknown option '" + arg + "' for keys");
        else
            files.push_back(arg);
    }
    if (files.empty()) return usageError("keys needs at least one key file");
    return explain ? explainKeyFiles(files, "korvane-sim") : printKeyBindings(files);
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) return usageError("no command given");
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "run") return runCommand(args);
    if (command == "keys") return keysCommand(args);
    if (command == "--version" && args.empty()) {
        std::fputs("korvane-sim " KORVANE_VERSION "\n", stdout);
        return exitDone;
    }
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(usage, stdout);
        return exitDone;
    }
    return usageError("unknown command '" + command + "'");
}
