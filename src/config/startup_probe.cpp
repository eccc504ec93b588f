#include "config/startup_probe.h"

#include "config/key_file.h"

#include <fstream>

namespace {

// Constructed among the module's statics, before DllMain runs; destroyed, and
// so closed, when the module unloads.
std::ifstream startupProbe(keyFileName, keyFileMode);

} // namespace

// Nothing ever reads from the probe, so only the open can have set either flag.
bool startupProbeOpened() { return !startupProbe.fail(); }
