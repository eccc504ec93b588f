// The production GameHost: game operations invoked by hash through the script
// host's primitives, keys and clock from the operating system.
#pragma once

#include "host/game_host.h"

// The module's one instance, stateless and usable from load on.
GameHost &scriptHookHost();
