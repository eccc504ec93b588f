// The script's own context: the simulator runs the plugin's script on a fiber
// and switches to it for each frame, single-threaded and deterministic.
#pragma once

// Prepares a fiber that will run `entry`; false when it could not be made.
bool createScriptFiber(void (*entry)());
// Runs the fiber until it next yields. Called from the simulator's loop.
void resumeScriptFiber();
// Gives control back to the simulator's loop. Called on the fiber.
void yieldScriptFiber();
// Drops the script's fiber, suspended or never started, with the frames its
// stack holds, as a host does before it unloads the plugin those frames belong
// to. Called from the simulator's loop; a new fiber may be made afterwards.
void deleteScriptFiber();
