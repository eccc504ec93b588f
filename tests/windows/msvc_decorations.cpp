// Calls each host operation through host_primitives.h; compiled for MSVC's
// ABI, the object's undefined symbols are the names the plugin would import.
#include "host/host_primitives.h"

namespace {
void script() {}
} // namespace

void useEveryHostOperation(HINSTANCE module) {
    scriptRegister(module, script);
    scriptWait(0);
    nativeInit(0);
    nativePush64(0);
    nativeCall();
}
