// korvane-keys.exe double-clicked in Explorer, with no file: it looks for the
// key file beside itself and in the current folder, explains it and offers to
// choose its keys by pressing them; names a misnamed one; or offers to make
// one by pressing keys.
#pragma once

// Returns the exit status; the caller waits for Enter before the window closes.
int startWithoutFile(const char *program);

// korvane-keys with no file in a terminal: explains the key file of the
// current folder (or, failing that, the one beside the program) and names
// it; names a misnamed one; with none, the mistake and the one hint line. It
// never waits for an answer.
int explainWithoutFile(const char *program);
