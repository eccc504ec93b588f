#include "host/script_main.h"

#include "config/key_bindings.h"
#include "config/key_file.h"
#include "config/startup_probe.h"
#include "host/script_hook_host.h"
#include "transmission/transmission_tick.h"

namespace {

// Module-wide, not local to scriptMain: a second start of the script in the
// same process must not read the key file again.
bool firstPassDone = false;
KeyBindings keyBindings;
TransmissionState transmissionState;

} // namespace

void scriptPass(ScriptHookHost &host) {
    if (!firstPassDone) {
        // A key file that could not be opened at load is never read, even
        // if it appears later.
        if (startupProbeOpened()) loadKeyBindings(keyBindings);
        firstPassDone = true;
    }
    transmissionTick(host, keyBindings, transmissionState);
    host.scriptWait(0);
}

void scriptMain() {
    ScriptHookHost &host = scriptHookHost();
    for (;;) scriptPass(host);
}
