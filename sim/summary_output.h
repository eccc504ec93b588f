// Where the summary goes while the drive runs, holding only what is not yet
// written: straight to standard output (--summary-only), or, so that it can
// follow the whole trace, into a spool, a temporary file (memory where none
// can be made), copied to standard error once the trace is out (--summary).
#pragma once

#include "tools/failure/failure.h"

#include <cstdio>
#include <string>

struct SummaryOutput {
    bool spooled = false;       // else straight to standard output
    std::FILE *spool = nullptr; // the temporary file, or null: `held`
    std::string held;
    int writeError = 0; // errno of the first write that failed
};

void openSummaryOutput(SummaryOutput &out, bool spooled);
// Writes the lines on; after a failed write nothing more is written.
void writeSummaryLines(SummaryOutput &out, const std::string &lines);
// Copies the spool to standard error and flushes it; failed, with the
// system's error, when a write failed on the way (into the spool too).
Failure finishSummaryOutput(SummaryOutput &out);
