// korvane-check: every check that the test suite runs on the Windows files,
// run from the check bundle (the folder this program is in, laid out by the
// Windows build in build/windows/check-bundle/): the drives, the key files,
// the loader checks and the players' program. One line per check, "ok NAME"
// or "FAIL NAME: why", then "N passed, N failed". Exit status 0 when all
// pass, 1 when one fails, 2 for a bad command line or an incomplete bundle,
// 3 when every failure is a program that could not be started at all: the
// machine's fault (Wine under load, say), never a verdict, so worth a retry.
// usage: korvane-check [--list] [NAME | PREFIX* ...]
#include "check/check_files.h"
#include "check/check_list.h"
#include "check/check_output.h"
#include "check/check_process.h"
#include "tools/program_entry/program_entry.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr char usage[] = "usage: korvane-check [--list] [NAME | PREFIX* ...]\n"
                         "Runs the Windows checks of the bundle it is in: all of them, or those\n"
                         "named (PREFIX* names all that begin with PREFIX). --list names them.\n";

// Long enough for the reload cycles under Wine on a slow machine; a program
// that hangs fails its check instead of the whole run.
constexpr unsigned long timeoutSeconds = 600;

bool matches(const std::string &name, const std::string &pattern) {
    if (!pattern.empty() && pattern.back() == '*')
        return name.compare(0, pattern.size() - 1, pattern, 0, pattern.size() - 1) == 0;
    return name == pattern;
}

// The check's name as a file name of the scratch folder.
std::wstring scratchName(const std::string &name) {
    std::wstring text = widen(name);
    for (wchar_t &c : text)
        if (c == L'\\' || c == L'/' || c == L':' || c == L'*' || c == L'?') c = L'_';
    return text;
}

// What one check came to: passed (why is empty), failed, or not run at all.
struct Verdict {
    std::string why;
    bool started = true;
};

// Why `result` fails `check`; empty when it passes.
std::string verdict(const Check &check, const ProcessResult &result, const std::wstring &root) {
    if (!result.started) return "cannot start " + narrow(check.program) + ": " + result.error;
    if (result.timedOut)
        return "still running after " + std::to_string(timeoutSeconds) + " s, so stopped";
    std::string why;
    if (result.status != check.status) {
        why = "exit status " + std::to_string(result.status) + ", expected " +
              std::to_string(check.status);
        const std::string told = check.failurePrefix.empty()
                                     ? std::string()
                                     : firstLine(result.output, check.failurePrefix);
        const std::string detail = told.empty() ? firstLine(result.errors) : told;
        return detail.empty() ? why : why + ": " + detail;
    }
    if (check.expected.empty()) return {};
    std::string expected;
    const std::string expectedName = narrow(check.expected);
    if (!readFile(root + L"\\" + check.expected, expected))
        return "cannot read the expected output " + expectedName;
    const std::string difference = describeDifference(expected, result.output);
    return difference.empty() ? std::string()
                              : "output differs from " + expectedName + ": " + difference;
}

Verdict runCheck(const Check &check, const std::wstring &root, const std::wstring &scratch) {
    const std::wstring own = scratch + L"\\" + scratchName(check.name);
    std::wstring directory = root + L"\\" + check.directory;
    if (check.directory.empty()) {
        if (!makeFolder(own)) return {"cannot make its folder " + narrow(own)};
        directory = own;
    }
    const ProcessResult result = runProcess(root + L"\\" + check.program, check.args, directory,
                                            own + L"-output", timeoutSeconds);
    return {verdict(check, result, root), result.started};
}

} // namespace

int utf8Main(int argc, char **argv) {
    bool list = false;
    std::vector<std::string> patterns;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (arg == "--list") {
            list = true;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "korvane-check: unknown option '%s'\n%s", arg.c_str(), usage);
            return 2;
        } else {
            patterns.push_back(arg);
        }
    }

    const std::wstring root = programFolder();
    std::vector<Check> all;
    std::string error;
    if (!bundleChecks(root, all, error)) {
        std::fprintf(stderr, "korvane-check: %s\n", error.c_str());
        return 2;
    }
    std::vector<Check> chosen;
    for (const Check &check : all) {
        bool wanted = patterns.empty();
        for (const std::string &pattern : patterns) wanted = wanted || matches(check.name, pattern);
        if (wanted) chosen.push_back(check);
    }
    for (const std::string &pattern : patterns) {
        bool found = false;
        for (const Check &check : chosen) found = found || matches(check.name, pattern);
        if (found) continue;
        std::fprintf(stderr, "korvane-check: no check is named '%s' (--list names them)\n",
                     pattern.c_str());
        return 2;
    }
    if (list) {
        for (const Check &check : chosen) std::printf("%s\n", check.name.c_str());
        return 0;
    }

    std::wstring scratch;
    if (!makeScratchFolder(scratch)) {
        std::fprintf(stderr, "korvane-check: cannot make a folder in the temporary folder\n");
        return 2;
    }
    unsigned passed = 0, failed = 0, unstarted = 0;
    for (const Check &check : chosen) {
        const Verdict result = runCheck(check, root, scratch);
        if (result.why.empty()) {
            std::printf("ok %s\n", check.name.c_str());
            ++passed;
        } else {
            std::printf("FAIL %s: %s\n", check.name.c_str(), result.why.c_str());
            ++(result.started ? failed : unstarted);
        }
        std::fflush(stdout);
    }
    removeTree(scratch);
    std::printf("%u passed, %u failed\n", passed, failed + unstarted);
    if (failed > 0) return 1;
    return unstarted > 0 ? 3 : 0;
}
