#include "tools/korvane_keys/bind_command.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/keys_doctor/binding_warnings.h"
#include "tools/keys_doctor/virtual_keys.h"
#include "tools/korvane_keys/key_file_store.h"
#include "tools/korvane_keys/set_command.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

struct AskedKey {
    std::size_t name; // index into keyNames
    const char *what;
};

// The keys the gearbox reads, in the order a player thinks of them.
constexpr AskedKey askedKeys[] = {
    {2, "the clutch"}, {3, "first gear"}, {4, "second gear"}, {5, "third gear"}, {6, "fourth gear"},
};

// Why a key cannot be bound, or null when it can.
const char *refusal(std::int32_t code) {
    if (code == accelerateKey) return "it is the accelerate key";
    if (code == switchKey) return "it switches the gearbox off and on";
    return nullptr;
}

// The current binding, as the reader gives it; none for a file not there yet.
KeyBindings currentBindings(const StoredKeyFile &file) {
    std::istringstream in(file.content);
    KeyBindings bindings;
    readKeyBindings(in, bindings);
    return bindings;
}

} // namespace

int runBind(const std::string &path, KeyPresses &presses, const char *program) {
    StoredKeyFile file;
    std::string error;
    if (!loadKeyFileForEdit(path, file, error))
        return reportUnusableFile(program, "change key file", path,
                                  error + "; it is left as it was");
    KeyBindings bindings = currentBindings(file);
    std::cout << "Binding the keys of " << shownPath(path) << (file.exists ? "" : " (a new file)")
              << ".\nFor each key, " << presses.how() << ".\n";
    std::vector<KeyEdit> edits;
    for (const AskedKey &asked : askedKeys) {
        std::int32_t &code = bindings.*keyNames[asked.name].field;
        std::cout << "\n"
                  << keyNames[asked.name].name << ", " << asked.what << ", now "
                  << keyCodeText(code) << ": " << std::flush;
        for (;;) {
            const KeyAnswer answer = presses.next();
            if (answer.kind == KeyAnswer::Kind::Cancel) {
                std::cout << "\nStopped: " << shownPath(path) << " is left as it was.\n";
                return exitUnusableFile;
            }
            if (answer.kind == KeyAnswer::Kind::Keep) {
                std::cout << "kept " << keyCodeText(code) << "\n";
                break;
            }
            if (const char *why = refusal(answer.code)) {
                std::cout << keyCodeText(answer.code) << " cannot be used: " << why
                          << ". Another key: " << std::flush;
                continue;
            }
            std::cout << virtualKeyName(answer.code) << ", code " << answer.code << "\n";
            for (const AskedKey &other : askedKeys)
                if (other.name != asked.name && bindings.*keyNames[other.name].field == answer.code)
                    std::cout << "warning: " << virtualKeyName(answer.code) << " is also "
                              << keyNames[other.name].name << ", " << other.what << "\n";
            if (answer.code != code) edits.push_back({asked.name, answer.code});
            code = answer.code;
            break;
        }
    }
    std::cout << "\n";
    if (edits.empty()) {
        std::cout << "Nothing changed: " << shownPath(path) << " is left as it was.\n";
        return exitDone;
    }
    return saveKeyEdits(path, edits, program);
}
