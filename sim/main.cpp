// korvane-sim: the simulated script host. "run" loads the plugin and drives it
// through a scenario, printing the trace; "keys" runs the plugin's key file
// reader on files and prints the bindings, or with --explain what each line did;
// "help" documents them, the scenario format and the trace.
#include "sim/commands.h"
#include "sim/help_text.h"
#include "tools/console/console_streams.h"
#include "tools/console/console_text.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/failure/failure.h"
#include "tools/failure/standard_output.h"
#include "tools/program_entry/program_entry.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hands back the status of the report, so a caller can refuse the command line with a single
// return statement.
int usageError(const std::string &message) { return reportBadCommandLine("korvane-sim", message); }

// A word of the command line inside a message: shown, never acted on by the
// terminal.
std::string singleQuoted(const std::string &word) { return "'" + escapedText(word) + "'"; }

// Sections are joined with an extra line break, which shows as one blank line because each section
// already ends its own last line.
int printHelp(const std::vector<const char *> &sections) {
    std::string text;
    for (std::size_t i = 0; i < sections.size(); ++i)
        text += (i > 0 ? "\n" : "") + std::string(sections[i]);
    writeText(stdout, text);
    // Not yet the final word: utf8Main passes this status through closeStandardOutput, which
    // decides the exit status.
    return exitDone;
}

// help, help run, help keys.
int helpCommand(const std::vector<std::string> &args) {
    // Also the way for a bare --help or -h, which runCommandLine sends here with no further words.
    if (args.empty()) return printHelp({simUsage, simOverview(), simExitHelp});
    if (args.size() == 1 && args[0] == "run") return printHelp({simRunHelp()});
    if (args.size() == 1 && args[0] == "keys") return printHelp({simKeysHelp});
    return usageError("help knows run and keys, not " + singleQuoted(args[0]));
}

// What takeOption found: Not when the word is something else, NoValue when the option is there but
// its value is absent or empty.
enum class Taken : std::uint8_t { Not, Value, NoValue };

// Takes "--name VALUE" or "--name=VALUE" at args[at]; advances `at` past it.
Taken takeOption(const std::vector<std::string> &args, std::size_t &at, const char *name,
                 std::string &value) {
    // Refers to the element, not to the index, so it still names the option after `at` has moved
    // on to the value.
    const std::string &arg = args[at];
    const std::string prefix = std::string(name) + "=";
    // "--dir=a" yields "a". In the two-word form the next word is taken whatever it looks like, so
    // a value may begin with a dash.
    if (arg.compare(0, prefix.size(), prefix) == 0)
        value = arg.substr(prefix.size());
    else if (arg == name && at + 1 < args.size())
        value = args[++at];
    else
        return arg == name ? Taken::NoValue : Taken::Not;
    // "--dir=" and "--dir" followed by an empty word both count as an option without a value.
    return value.empty() ? Taken::NoValue : Taken::Value;
}

// Reads the words from left to right, with options allowed before or after the scenario; an option
// given twice keeps its last value. The run starts only once the whole command line has been
// accepted.
int runCommand(const std::vector<std::string> &args) {
    RunOptions options;
    bool haveScenario = false;
    for (std::size_t at = 0; at < args.size(); ++at) {
        Taken taken = Taken::Not;
        const char *option = nullptr;
        // Once one option has matched, the others must not be tried: `at` may already stand on its
        // value, which would then be read as an option itself.
        for (const auto &[name, value] :
             {std::pair<const char *, std::string *>{"--dir", &options.directory},
              {"--plugin", &options.pluginPath},
              {"--plot", &options.plotPath}})
            if (taken == Taken::Not && (taken = takeOption(args, at, name, *value)) != Taken::Not)
                option = name;
        if (taken == Taken::NoValue) return usageError(std::string(option) + " needs a value");
        // `at` is on the last word used, and the loop's own increment moves past it.
        if (taken == Taken::Value) continue;
        if (args[at] == "--help" || args[at] == "-h") {
            return printHelp({simRunHelp()});
        } else if (args[at] == "--summary" || args[at] == "--summary-only") {
            const Summary wanted = args[at] == "--summary" ? Summary::AfterTrace : Summary::Instead;
            // Repeating the same switch is harmless; mixing the two is refused in either order.
            if (options.summary != Summary::None && options.summary != wanted)
                return usageError("--summary and --summary-only exclude each other");
            options.summary = wanted;
        } else if (args[at].size() > 1 && args[at][0] == '-') {
            // A lone "-" does not come here but is taken as the scenario's path.
            return usageError("unknown option " + singleQuoted(args[at]) + " for run");
        } else if (haveScenario) {
            return usageError("run takes one scenario, got a second: " + singleQuoted(args[at]));
        } else {
            options.scenarioPath = args[at];
            haveScenario = true;
        }
    }
    // The flag decides, not the path, so an empty word still counts as a scenario given.
    if (!haveScenario) return usageError("run needs a scenario file");
    return runScenario(options);
}

// --explain may stand anywhere among the files and applies to all of them, which is why nothing is
// read until the loop is over.
int keysCommand(const std::vector<std::string> &args) {
    std::vector<std::string> files;
    bool explain = false;
    for (const std::string &arg : args) {
        if (arg == "--explain")
            explain = true;
        else if (arg == "--help" || arg == "-h")
            return printHelp({simKeysHelp});
        else if (arg.size() > 1 && arg[0] == '-')
            return usageError("unknown option " + singleQuoted(arg) + " for keys");
        else
            files.push_back(arg);
    }
    if (files.empty()) return usageError("keys needs at least one key file");
    return explain ? explainKeyFiles(files, "korvane-sim") : printKeyBindings(files);
}

int runCommandLine(int argc, char **argv) {
    if (argc < 2) return usageError("no command given");
    const std::string command = argv[1];
    // argc is at least 2 here, so with a command alone the range is empty rather than reversed.
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "run") return runCommand(args);
    if (command == "keys") return keysCommand(args);
    if (command == "help") return helpCommand(args);
    if (command == "--version" && args.empty()) {
        // KORVANE_VERSION has to be a string literal, since it is joined to its neighbours at
        // compile time.
        writeText(stdout, "korvane-sim " KORVANE_VERSION "\n");
        return exitDone;
    }
    // Further words go along, so "--help run" prints the same as "help run".
    if (command == "--help" || command == "-h") return helpCommand(args);
    return usageError("unknown command " + singleQuoted(command));
}

} // namespace

int utf8Main(int argc, char **argv) {
    routeStandardStreams();
    // Kept in a variable so that errno is read after the command has run; as arguments of one
    // call, the two could be evaluated in either order.
    const int status = runCommandLine(argc, argv);
    return closeStandardOutput("korvane-sim", status, errno);
}
