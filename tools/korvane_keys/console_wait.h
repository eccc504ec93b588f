// Keeping the console open when a player drops the key file onto the
// program: the window that the system opened for it would otherwise close
// before the explanation can be read.
#pragma once

// True when the program has a console of its own that closes with it: no
// other process is on it and a Windows program started it, as Explorer does
// on a double-click or a drop. Never from cmd, PowerShell or Windows
// Terminal, nor from a Linux terminal under Wine.
bool consoleClosesOnExit();

// Asks for Enter and waits for it.
void waitForEnter();
