// Ctrl+C or a signal to stop set or bind, noted rather than obeyed at once,
// so that a save stops only where it leaves the file whole: before its
// commit, with the file as it was (exit 1), and never between its commit and
// the report of it, which then ends the run with the status of what it did.
#pragma once

// From now on Ctrl+C and, on Linux, SIGINT, SIGTERM and SIGHUP are noted (a
// stop left ignored by the parent, as for a job in the background, stays
// ignored). A read that one interrupts fails, so that a question ends.
void noteStops();

// Whether a stop has been noted since.
bool stopNoted();
