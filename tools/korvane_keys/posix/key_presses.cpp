// A terminal reports characters, not keys: Shift alone sends nothing, so the
// player types the key's name.
#include "tools/korvane_keys/key_presses.h"

std::unique_ptr<KeyPresses> playerKeyPresses() { return std::make_unique<TypedKeyNames>(); }
