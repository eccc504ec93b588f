#include "tools/korvane_keys/bind_command.h"

#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/failure/failure.h"
#include "tools/key_file/binding_problems.h"
#include "tools/key_file/virtual_keys.h"
#include "tools/key_file_save/key_file_save.h"
#include "tools/korvane_keys/set_command.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// The bindings now, as the reader gives them from the file on disk; none
// for a file not there yet. Failed, with the system's error, when it
// cannot be read.
Failure currentBindings(const std::string &path, const KeyFileEdit &file, KeyBindings &bindings) {
    if (!keyFileExists(file)) return {};
    std::ifstream in(keyFilePath(file), std::ios::in | std::ios::binary);
    if (in.is_open()) readKeyBindings(in, bindings);
    // The open or the read that failed set errno just now.
    if (!in.is_open() || in.bad()) return during(systemFailure(errno), Step::ReadKeyFile, path);
    return {};
}

// A key as the player knows it: "Shift, code 16".
std::string keyText(std::int32_t code) {
    return virtualKeyName(code) + ", code " + std::to_string(code);
}

// The question for one key, with what it is now and what Enter does then,
// wrapped at spaces to the window; its last line waits for the answer.
std::string question(const KeyPresses &presses, const KeyDefinition &key, std::int32_t now) {
    const std::string asked = presses.ask() + std::string(" for ") + key.words;
    std::string text =
        wrappedText(asked + (now == 0 ? " (none yet; Enter skips it):"
                                      : " (now " + keyText(now) + "; Enter keeps it):"),
                    outputColumns(stdout), 0);
    text.back() = ' ';
    return text;
}

// The problems that `code` as key `asked` makes among the keys chosen so
// far; empty when there is none.
std::vector<BindingProblem> problemsOfChoice(const KeyBindings &before, KeyBindings chosen,
                                             std::size_t asked, std::int32_t code) {
    chosen.*keyNames[asked].field = code;
    return problemsMadeBy(before, chosen);
}

// The code chosen for key `asked`; false when the player stops.
bool chooseKey(KeyPresses &presses, const KeyBindings &before, const KeyBindings &chosen,
               std::size_t asked, std::int32_t &code) {
    const std::int32_t now = before.*keyNames[asked].field;
    std::cout << "\n" << question(presses, keyNames[asked], now) << std::flush;
    for (;;) {
        const KeyAnswer answer = presses.next();
        if (answer.kind == KeyAnswer::Kind::Cancel) return false;
        code = answer.kind == KeyAnswer::Kind::Keep ? now : answer.code;
        if (const auto made = problemsOfChoice(before, chosen, asked, code); !made.empty()) {
            std::cout << keyText(code)
                      << (answer.kind == KeyAnswer::Kind::Keep ? ", cannot stay: "
                                                               : ", cannot be used: ")
                      << problemReason(made.front(), asked) << ". Another key: " << std::flush;
            continue;
        }
        if (answer.kind == KeyAnswer::Kind::Keep)
            std::cout << (now == 0 ? "skipped, still none\n" : "kept " + keyText(now) + "\n");
        else
            std::cout << keyText(code) << "\n";
        return true;
    }
}

} // namespace

int runBind(const std::string &path, KeyPresses &presses, const char *program, bool force) {
    LockedKeyFile locked;
    if (const Failure refused = lockForEdit(path, force, locked))
        return reportFailure(program, refused);
    const bool exists = keyFileExists(*locked);
    KeyBindings before;
    if (const Failure unread = currentBindings(path, *locked, before))
        return reportFailure(program, unread);
    std::cout << "Binding the keys of " << shownPath(path) << (exists ? "" : " (a new file)")
              << ".\n"
              << presses.how() << ".\n";
    // Keys not chosen yet count as unbound, so that two keys can swap codes.
    KeyBindings chosen = before;
    for (const KeyDefinition &key : keyNames)
        if (usedByGearbox(key)) chosen.*key.field = 0;
    std::vector<KeyEdit> edits;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        if (!usedByGearbox(keyNames[i])) continue;
        std::int32_t code = 0;
        if (!chooseKey(presses, before, chosen, i, code)) {
            std::cout << "\nStopped: "
                      << (exists
                              ? shownPath(path) + " is left as it was.\n"
                              : "nothing was saved, and " + shownPath(path) + " was not made.\n");
            return exitUnusableFile;
        }
        chosen.*keyNames[i].field = code;
        if (code != before.*keyNames[i].field) edits.push_back({i, code});
    }
    std::cout << "\n";
    if (edits.empty()) {
        std::cout << (exists ? "Nothing changed: " + shownPath(path) + " is left as it was.\n"
                             : "No key was chosen, so " + shownPath(path) + " was not made.\n");
        return exitDone;
    }
    return saveKeyEditsTo(std::move(locked), path, edits, force, program);
}
