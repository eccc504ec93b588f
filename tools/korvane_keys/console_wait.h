// Keeping the console open when a player drops the key file onto the
// program: the window that the system opened for it would otherwise close
// before the explanation can be read.
#pragma once

// True when the program has a console of its own that closes with it, as
// when it is started from the file manager rather than from a console.
bool consoleClosesOnExit();

// Asks for Enter and waits for it.
void waitForEnter();
