// A terminal reports characters, not keys: Shift alone sends nothing, so the
// player types the key's name.
#include "tools/korvane_keys/key_presses.h"

#include <signal.h>

namespace {

// Does nothing: the read of the answer that Ctrl+C interrupts fails, which
// ends the input, so bind stops as at Esc (exit 1, the file as it was).
extern "C" void onInterrupt(int) {}

} // namespace

std::unique_ptr<KeyPresses> playerKeyPresses() {
    struct sigaction before = {};
    sigaction(SIGINT, nullptr, &before);
    // Left ignored where it was (a job in the background).
    if (before.sa_handler != SIG_IGN) {
        struct sigaction interrupt = {};
        interrupt.sa_handler = onInterrupt;
        sigemptyset(&interrupt.sa_mask);
        sigaction(SIGINT, &interrupt, nullptr); // no SA_RESTART: the read fails
    }
    return std::make_unique<TypedKeyNames>();
}
