/*
 * Turns SIGINT, SIGTERM and SIGHUP into one flag that the handler sets and nothing clears, so a
 * stop stays noted however late it is asked for.
 */
#include "tools/key_file_save/stop_request.h"

#include <csignal>
#include <initializer_list>
#include <signal.h>

namespace {

volatile std::sig_atomic_t stopped = 0;

extern "C" void onStop(int) { stopped = 1; }

} // namespace

void noteStops() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction before = {};
        sigaction(signal, nullptr, &before);
        // Ignored signals stay ignored across exec: under nohup, SIGHUP keeps its SIG_IGN here.
        if (before.sa_handler == SIG_IGN) continue;
        struct sigaction stop = {};
        stop.sa_handler = onStop;
        sigemptyset(&stop.sa_mask);
        sigaction(signal, &stop, nullptr); // no SA_RESTART: a read it interrupts fails
    }
}

bool stopNoted() { return stopped != 0; }
