// Runs one program of the bundle with its input from NUL and its standard
// output and error written to files, as a console would redirect them.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
    bool started = false;
    bool timedOut = false;      // stopped after the time allowed
    unsigned long status = 0;   // its exit status, once it ended
    std::string error;          // why it did not start
    std::string output, errors; // its standard output and error, byte for byte
};

// Runs `program` with `args` in `directory`; its output goes to `outputStem`
// with ".out" and ".err" appended.
ProcessResult runProcess(const std::wstring &program, const std::vector<std::wstring> &args,
                         const std::wstring &directory, const std::wstring &outputStem,
                         unsigned long timeoutSeconds);
