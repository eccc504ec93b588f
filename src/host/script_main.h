// The module's one script: an endless loop of passes, each of which loads the
// key bindings if it is the first, runs the transmission and yields.
#pragma once

#include "host/script_hook_host.h"

// One pass: first-pass hook, transmissionTick, scriptWait(0). Runs on the
// module-wide state, which lives for the life of the process.
void scriptPass(ScriptHookHost &host);

// Run by the script host on its script context; never returns.
void scriptMain();
