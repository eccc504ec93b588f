// korvane-sim's own documentation: the usage, and what `help run` and
// `help keys` print (--help prints them all).
#pragma once

extern const char simUsage[];
// The run options, every scenario field, the trace and the summary.
const char *simRunHelp();
extern const char simKeysHelp[]; // keys and --explain
extern const char simExitHelp[]; // the exit statuses
