// The key file doctor: says, line by line, what the plugin's own reader does
// with a key file, then the bindings that result, what a player should fix
// and the commands that fix it. The reader decides every binding; the doctor
// reads its line stream once, keeping bounded facts (key_file_reading), then
// finds the mistakes (findings), plans the mending (mend_plan) and says them
// (finding_text, and the output here).
#pragma once

#include "config/key_bindings.h"
#include "tools/doctor/findings.h"
#include "tools/failure/failure.h"
#include "tools/key_file/tool_command.h"

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

struct KeyFileVerdict {
    KeyBindings bindings;
    std::size_t warnings = 0;
    bool clutchAndGearsBound = false;
};

struct DoctorOptions {
    bool all = false;         // every line on its own, none folded into a run, and every binding
    std::string path;         // the file's path, for its name and the commands that mend it;
                              // empty: Korvaneconfig.ini, and no warning of its name
    std::size_t columns = 80; // the width the report is wrapped to
    ToolCommand command;      // how the commands that mend it start
};

// 0 when the clutch and all four gears are bound and nothing was warned of,
// 1 otherwise.
int verdictStatus(const KeyFileVerdict &verdict);

// Explains the key file read from `in` on `out`, after `heading`. The file is
// read once, to its end, before anything is written; a pipe serves as well
// as a file. Not done, with the system's reason, when a read fails (then
// nothing is written); the outcome names options.path. The first lines are listed, the rest
// counted. Lines that name no key and change nothing are folded into one line
// ("lines 1, 3-23: no key name, no effect") unless options.all.
Failure explainKeyFile(std::istream &in, std::ostream &out, const std::string &heading,
                       KeyFileVerdict &verdict, const DoctorOptions &options = {});

// The same verdict without the line by line part: the bindings, the warnings
// and the last line, "OK: ..." or "Not OK: ...".
Failure summarizeKeyFile(std::istream &in, std::ostream &out, KeyFileVerdict &verdict,
                         const DoctorOptions &options = {});

// The mistakes found in the key file read from `in`, in the order the
// report says them, without the report itself.
Failure findKeyFileMistakes(std::istream &in, const DoctorOptions &options, Findings &findings);

// The doctor as a command: each file explained on standard output, wrapped
// to its width, problems opening or reading one on standard error after
// "PROGRAM: ". Returns the exit status: 0 when every file passes
// (verdictStatus), 1 otherwise. `all`: no line folded, every binding shown.
// A file not named Korvaneconfig.ini is warned of. `command`: how the player
// starts korvane-keys there, for the commands that mend it.
int explainKeyFiles(const std::vector<std::string> &paths, const char *program, bool all = false,
                    const ToolCommand &command = {});
