// A terminal reports characters, not keys: Shift alone sends nothing, so the
// player types the key's name.
#include "tools/korvane_keys/key_presses.h"

#include "tools/key_file_save/stop_request.h"

// The read of the answer that Ctrl+C interrupts fails, which ends the input,
// so bind stops as at Esc (exit 1, the file as it was).
std::unique_ptr<KeyPresses> playerKeyPresses() {
    noteStops();
    return std::make_unique<TypedKeyNames>();
}
