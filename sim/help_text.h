// korvane-sim's own documentation: the usage, what `help run` and `help keys`
// print, and the overview that --help prints with the usage and the exit
// statuses.
#pragma once

extern const char simUsage[];
// What each command does, in brief, and where its part of the help is.
const char *simOverview();
// The run options, every scenario field, the trace and the summary.
const char *simRunHelp();
extern const char simKeysHelp[]; // keys and --explain
extern const char simExitHelp[]; // the exit statuses
