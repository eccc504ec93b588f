// On Linux the simulator itself supplies the primitives that the plugin leaves
// undefined; the program exports them so that the loaded plugin binds to them.
#include "host/host_primitives.h"
#include "sim/sim_host.h"

void scriptRegister(HINSTANCE module, ScriptFunction script) { simScriptRegister(module, script); }
void scriptWait(DWORD milliseconds) { simScriptWait(milliseconds); }
void nativeInit(UINT64 hash) { simNativeInit(hash); }
void nativePush64(UINT64 value) { simNativePush64(value); }
UINT64 *nativeCall() { return reinterpret_cast<UINT64 *>(simNativeCall()); }

extern "C" short GetAsyncKeyState(int virtualKey) { return simGetAsyncKeyState(virtualKey); }
extern "C" DWORD GetTickCount() { return simGetTickCount(); }
