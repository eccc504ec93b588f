#include "tools/korvane_keys/set_command.h"

#include "config/key_bindings.h"
#include "tools/console/console_text.h"
#include "tools/keys_doctor/ascii_case.h"
#include "tools/keys_doctor/binding_warnings.h"
#include "tools/keys_doctor/key_file_doctor.h"
#include "tools/keys_doctor/key_file_name.h"
#include "tools/keys_doctor/key_file_rules.h"
#include "tools/keys_doctor/virtual_keys.h"
#include "tools/korvane_keys/key_file_store.h"
#include "transmission/game_codes.h"

#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

bool sameInAnyCase(const std::string &a, const char *b) { return asciiLower(a) == asciiLower(b); }

std::string allKeyNames() {
    std::vector<std::string> names;
    for (const KeyDefinition &key : keyNames) names.emplace_back(key.name);
    return joinedList(names);
}

std::string hexCode(std::int32_t code) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(code));
    return text;
}

} // namespace

bool parseKeyAssignment(const std::string &text, KeyEdit &edit, std::string &error) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        error = "'" + escapedText(text) + "' is not NAME=KEY, such as Clutch=Shift";
        return false;
    }
    const std::string name = text.substr(0, equals);
    const std::string key = text.substr(equals + 1);
    edit.name = keyNameCount;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (sameInAnyCase(name, keyNames[i].name)) edit.name = i;
    if (edit.name == keyNameCount) {
        error =
            "'" + escapedText(name) + "' is not a key of the key file; they are " + allKeyNames();
        return false;
    }
    std::int32_t code = 0;
    switch (keyCodeFromText(key, code)) {
    case KeyText::Key: edit.code = code; return true;
    case KeyText::BareNumber: {
        error = "'" + key + "' is a number: write the key's name or its hex code";
        std::int32_t asCode = 0;
        std::istringstream number(key);
        if (number >> asCode && isKeyCode(asCode))
            error += " (code " + key + " is " + virtualKeyName(asCode) + ": " + name + "=" +
                     hexCode(asCode) + ")";
        error += ";\na single digit is that digit's key: FirstGear=1 is the 1 key on the top row";
        return false;
    }
    case KeyText::BadHex:
        error = "'" + escapedText(key) + "' is not a key code: hex codes go from " +
                hexCode(lowestKeyCode) + " to " + hexCode(highestKeyCode);
        return false;
    case KeyText::Unknown: break;
    }
    error = "'" + escapedText(key) +
            "' is not a key name (such as Shift, Ctrl, Alt, A, 1, F1, Numpad1, Up, "
            "Space)\nor a hex code (0x10)";
    return false;
}

int saveKeyEdits(const std::string &path, const std::vector<KeyEdit> &edits, const char *program) {
    StoredKeyFile old;
    std::string error;
    if (!loadKeyFileForEdit(path, old, error))
        return reportUnusableFile(program, "change key file", path,
                                  error + "; it is left as it was");
    const KeyFileEdit plan = planKeyFileEdit(old.content, !old.exists, edits);
    if (!plan.keepsOthers)
        return reportUnusableFile(program, "change key file", path,
                                  "read back, the change would not give the asked keys and the "
                                  "others as before; it is left as it was");
    SavedKeyFile saved;
    if (plan.content != old.content && !saveKeyFile(old, plan.content, saved, error))
        return reportUnusableFile(program, "save key file", path, error);
    const bool same = plan.content == old.content;
    std::cout << (same         ? "Nothing to change in "
                  : old.exists ? "Changed "
                               : "Made ")
              << shownPath(path) << (same ? ", which reads already:\n" : ":\n");
    for (const KeyFileEdit::Change &change : plan.changes)
        std::cout << "  line " << change.line << (change.added ? " (added): " : ": ")
                  << keyNames[change.name].name << "="
                  << keyCodeText(plan.after.*keyNames[change.name].field) << "\n";
    if (saved.heldOpen)
        std::cout << "The game has the file open, so it was written in place, the old one kept "
                     "as\n"
                  << shownPath(saved.backup)
                  << ". The change applies at the next start of the game.\n";
    else if (saved.inPlace)
        std::cout << "The file has other names (hard links), so it was written in place for all "
                     "of them,\nthe old one kept as "
                  << shownPath(saved.backup) << ".\n";
    std::istringstream content(plan.content);
    KeyFileVerdict verdict;
    DoctorOptions options;
    options.path = path;
    options.columns = outputColumns(stdout);
    summarizeKeyFile(content, std::cout, verdict, error, options);
    std::cout.flush();
    return exitDone;
}

int runSetCommand(const std::vector<std::string> &args, const char *program) {
    if (args.size() < 2)
        return reportBadCommandLine(program, "set needs a key file and at least one NAME=KEY");
    std::vector<KeyEdit> edits;
    for (std::size_t i = 1; i < args.size(); ++i) {
        KeyEdit edit{};
        std::string error;
        if (!parseKeyAssignment(args[i], edit, error)) return reportBadCommandLine(program, error);
        for (const KeyEdit &earlier : edits)
            if (earlier.name == edit.name)
                return reportBadCommandLine(program, std::string(keyNames[edit.name].name) +
                                                         " is given twice");
        edits.push_back(edit);
    }
    return saveKeyEdits(args[0], edits, program);
}
