// How this run of korvane-keys was started, for the commands it prints
// (tools/key_file/tool_command.h): from which shell, from which folder.
#pragma once

#include "tools/key_file/tool_command.h"

ToolStart thisToolStart();

// The commands as the player can type them where they read them.
inline ToolCommand playerToolCommand() { return toolCommandFor(thisToolStart()); }
