// korvane-sim's own documentation: the usage, and what `help run` and
// `help keys` print (--help prints them all).
#pragma once

extern const char simUsage[];
extern const char simRunHelp[];  // the run options, every scenario field, the trace
extern const char simKeysHelp[]; // keys and --explain
extern const char simExitHelp[]; // the exit statuses
