// Fuzz target of the key file editor: random key files and random set
// commands, each edited through the streaming plan and copy, then checked
// against the reference reader and the edit rule byte by byte; aborts on the
// first breach.
//
// Input: a byte whose low seven bits pick the keys to set (none: nothing to
// do) and whose top bit asks for a new file when the content is empty; a byte
// that picks the chunks the old file is read in (its low three bits give the
// largest, 1 to 128 bytes); one byte for each picked key, its code (1 to
// 254); then the key file.
#include "fuzz/reference_key_edit.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2) return 0;
    const std::uint8_t keys = data[0] & 0x7Fu;
    const std::uint8_t chunks = data[1];
    std::size_t at = 2;
    std::vector<KeyEdit> edits;
    for (std::size_t name = 0; name < keyNameCount; ++name) {
        if ((keys >> name & 1u) == 0) continue;
        if (at == size) return 0;
        edits.push_back({name, 1 + data[at++] % 254});
    }
    if (edits.empty()) return 0;
    const std::string old(reinterpret_cast<const char *>(data) + at, size - at);
    const bool newFile = old.empty() && (data[0] & 0x80u) != 0;

    const std::string edited =
        editInChunks(old, newFile, edits, std::size_t{1} << (chunks & 7u), chunks);
    const std::string breach = editRuleBreach(old, newFile, edits, edited);
    if (breach.empty()) return 0;
    std::fprintf(stderr, "the edit breaks the rule: %s\n", breach.c_str());
    std::abort();
}
