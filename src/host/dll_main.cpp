// The module's entry point. By the time it runs, the runtime has constructed
// the module's statics, the key file's start-up probe among them.
#include "host/host_primitives.h"
#include "host/script_main.h"

extern "C" KORVANE_EXPORT BOOL KORVANE_WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    // Registering is all a load does; the host starts the script later. On
    // unload nothing is undone: the script is never unregistered.
    if (reason == DLL_PROCESS_ATTACH) scriptRegister(module, scriptMain);
    return 1;
}
