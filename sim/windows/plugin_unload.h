// Unloading a plugin the way a script host does when it reloads its plugins:
// the plugin's script goes first, then the module.
#pragma once

#include "sim/plugin_loader.h"

#include <string>

// Drops the plugin's script (its fiber, whose stack holds frames of the
// module's code, and its registration), then frees the module, which destroys
// the module's statics. Failed, saying why, when the module is still mapped
// afterwards.
Failure unloadPlugin(LoadedPlugin &plugin);
