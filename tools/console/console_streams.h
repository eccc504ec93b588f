// std::cout and std::cerr through writeText, so that everything a tool prints
// reaches a Windows console as UTF-16, however the code that prints it writes.
#pragma once

// Call once, first thing in main. Text is passed on as soon as it is
// written, in order with what goes to stdout and stderr directly; only the
// start of a UTF-8 sequence waits for the rest of it.
void routeStandardStreams();
