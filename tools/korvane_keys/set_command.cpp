#include "tools/korvane_keys/set_command.h"

#include "config/key_bindings.h"
#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/failure/standard_output.h"
#include "tools/failure/system_reason.h"
#include "tools/key_file/ascii_case.h"
#include "tools/key_file/binding_problems.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"
#include "tools/doctor/binding_warnings.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/korvane_keys/key_file_store.h"
#include "tools/korvane_keys/stop_request.h"
#include "tools/korvane_keys/tool_start.h"
#include "tools/file_kind/file_kind.h"
#include "transmission/game_codes.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

std::string badHexCode(const std::string &text) {
    return "'" + escapedText(text) + "' is not a key code: hex codes go from " +
           hexCode(lowestKeyCode) + " to " + hexCode(highestKeyCode);
}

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
    case KeyText::BadHex: error = badHexCode(key); return false;
    case KeyText::Unknown: break;
    }
    error = "'" + escapedText(key) +
            "' is not a key name (such as Shift, Ctrl, Alt, A, 1, F1, Numpad1, Up, "
            "Space)\nor a hex code (0x10)";
    return false;
}

namespace {

// The bindings that the edits would break, each said with its reason and,
// on the next line, its cure; false when there are none.
bool refuseBrokenBindings(const KeyBindings &before, const std::vector<KeyEdit> &edits,
                          const std::string &path, const char *program) {
    KeyBindings after = before;
    for (const KeyEdit &edit : edits) after.*keyNames[edit.name].field = edit.code;
    const std::vector<BindingProblem> problems = problemsMadeBy(before, after);
    for (const BindingProblem &problem : problems) {
        // Said of a key the command changes; a shared code may pair it with one it does not.
        std::size_t asked = problem.key;
        if (problem.kind == BindingProblem::Kind::SharedCode &&
            before.*keyNames[problem.key].field == problem.code)
            asked = problem.other;
        std::string cure = problemCure(problem);
        cure[0] = static_cast<char>(cure[0] - 'a' + 'A');
        reportUnusable(program, "will not set " + std::string(keyNames[asked].name) + " to " +
                                    keyCodeText(codeOfAsked(problem, asked)) + ": " +
                                    problemReason(problem, asked) + ".\n" + cure + ".");
    }
    if (problems.empty()) return false;
    reportUnusable(program, "nothing was written to " + shownPath(path) +
                                ".\nTo save it anyway, give --force after set.");
    return true;
}

} // namespace

namespace {

constexpr char notAsPlanned[] = "read back, the change would not give the asked keys and the "
                                "others as before";

// Reads chunks of `in`; the reason of a read that fails is taken at once,
// where the failure set it.
ReadKeyFileBytes streamReader(std::istream &in, std::string &reason) {
    return [&in, &reason](char *buffer, std::size_t size) {
        const std::size_t got = readKeyFileChunk(in, buffer, size);
        if (got == 0 && in.bad() && reason.empty()) reason = systemReason(errno);
        return got;
    };
}

// The key file as it is on disk, read afresh for each pass; a file not made
// yet reads as empty. The reason it cannot be opened, or empty.
std::string openForPass(const StoredKeyFile &old, std::ifstream &in) {
    if (!old.exists) return {};
    in.open(old.path, std::ios::in | std::ios::binary);
    return in.is_open() ? std::string() : systemReason(errno);
}

FileOutcome planEdits(const std::string &path, const StoredKeyFile &old,
                      const std::vector<KeyEdit> &edits, KeyFileEditPlan &plan) {
    std::ifstream in;
    std::string reason = openForPass(old, in);
    if (reason.empty()) plan = planKeyFileEdit(streamReader(in, reason), !old.exists, edits);
    return reason.empty() ? FileOutcome{} : fileFailed("read key file", path, reason);
}

// The one place where the new file is made: the old bytes read again and
// copied with the edits, read back as they go, and saved.
FileOutcome saveEditedFile(const std::string &path, StoredKeyFile &old, const KeyFileEditPlan &plan,
                           SavedKeyFile &saved) {
    std::string why; // why the copy gave up, if it did
    // The old file is opened again for the copy, and closed before the save
    // goes on: on Windows a file that is open cannot be replaced.
    const auto produce = [&](const EmitBytes &emit) {
        std::ifstream in;
        if (why = openForPass(old, in); !why.empty()) return false;
        std::string unread;
        const EditCopy copy = copyWithEdits(streamReader(in, unread), plan, emit);
        if (!unread.empty())
            why = "cannot read it: " + unread;
        else if (copy == EditCopy::NotAsPlanned)
            why = notAsPlanned;
        return copy == EditCopy::Done && unread.empty();
    };
    FileOutcome stored = saveKeyFile(old, produce, saved);
    // The store words its own failures, what became of the file included;
    // why the copy gave up is said unless the file changed under it.
    if (stored.done || why.empty() || stored.reason.rfind(keyFileBeingWritten, 0) == 0)
        return stored;
    return fileFailed("save key file", path, why, true);
}

void printChanges(const std::string &path, const StoredKeyFile &old, const KeyFileEditPlan &plan) {
    using Kind = KeyFileEditPlan::Change::Kind;
    const bool same = changesNothing(plan);
    std::cout << (same         ? "Nothing to change in "
                  : old.exists ? "Changed "
                               : "Made ")
              << shownPath(path) << (same ? ", which reads already:\n" : ":\n");
    for (const KeyFileEditPlan::Change &change : plan.changes)
        std::cout << "  line " << change.line << (change.kind == Kind::Added ? " (added): " : ": ")
                  << keyNames[change.name].name << "="
                  << keyCodeText(plan.after.*keyNames[change.name].field)
                  << (change.kind == Kind::AsItWas && !same ? ", as it was" : "") << "\n";
}

} // namespace

int refuseKeyFile(const StoredKeyFile &file, const FileOutcome &refused, const char *program) {
    const int status = reportOutcome(program, refused);
    return file.mistaken ? exitBadCommandLine : status;
}

bool refuseMisnamedNewFile(const std::string &path, const char *program) {
    // Explorer hides the end of known names: Korvaneconfig.ini.txt looks right and is never read.
    if (!isMisnamedKeyFile(fileNameOf(path))) return false;
    if (fileKind(std::filesystem::u8path(path)).kind != FileKind::Missing) return false;
    reportUnusable(program, "will not make " + shownPath(path) + ": the plugin reads only " +
                                keyFileName + ".\nName it " + keyFileName +
                                ", or give --force to make it anyway.");
    return true;
}

int saveKeyEdits(const std::string &path, const std::vector<KeyEdit> &edits, bool force,
                 const char *program) {
    // Refused before the lock is taken, so that no lock file is left beside it.
    if (!force && refuseMisnamedNewFile(path, program)) return exitBadCommandLine;
    StoredKeyFile old;
    if (const FileOutcome opened = openKeyFileForEdit(path, old); !opened.done)
        return refuseKeyFile(old, opened, program);
    return saveKeyEditsTo(old, path, edits, force, program);
}

int saveKeyEditsTo(StoredKeyFile &old, const std::string &path, const std::vector<KeyEdit> &edits,
                   bool force, const char *program) {
    if (!old.exists && !force && refuseMisnamedNewFile(path, program)) return exitBadCommandLine;
    if (const FileOutcome watched = watchKeyFile(old); !watched.done)
        return reportOutcome(program, watched);
    KeyFileEditPlan plan;
    if (const FileOutcome planned = planEdits(path, old, edits, plan); !planned.done)
        return reportOutcome(program, planned);
    if (!force && refuseBrokenBindings(plan.before, edits, path, program))
        return exitBadCommandLine;
    SavedKeyFile saved;
    if (!changesNothing(plan)) {
        if (const FileOutcome written = saveEditedFile(path, old, plan, saved); !written.done)
            return reportOutcome(program, written);
        noteChangeSaved(path);
    }
    // The save is over: the next run need not wait while this one reports.
    releaseKeyFile(old);
    // Asked before the report, so that the reason of a write that fails in it
    // is the one kept.
    const std::size_t columns = outputColumns(stdout);
    const bool changed = !changesNothing(plan);
    int cut = 0; // the reason of the first write of the report that failed
    const auto reportCut = [&] {
        if (cut == 0 && !std::cout) cut = errno != 0 ? errno : EIO;
        return changed && cut != 0;
    };
    printChanges(path, old, plan);
    if (saved.heldOpen)
        // Any program may hold it so: the game is only the likeliest.
        std::cout << wrappedText("Another program (perhaps the game) has the file open, so it "
                                 "was written in place, the old one kept as " +
                                     shownPath(saved.backup) +
                                     ". If that program is the game, the change applies at its "
                                     "next start.",
                                 columns, 0);
    else if (saved.inPlace)
        std::cout << "The file has other names (hard links), so it was written in place for all "
                     "of them,\nthe old one kept as "
                  << shownPath(saved.backup) << ".\n";
    std::cout.flush();
    if (reportCut())
        return reportOutcome(
            program, fileSavedBut(path, "its report cannot be written to standard output: " +
                                            systemReason(cut)));
    // The doctor's verdict on the file as it now is; a file that cannot be
    // opened again is said to be so, never taken for a pipe.
    errno = 0;
    std::ifstream content(old.path, std::ios::in | std::ios::binary);
    if (!content.is_open()) {
        const std::string reason = systemReason(errno);
        return reportOutcome(program,
                             changed ? fileSavedBut(path, "its verdict cannot be read: " + reason)
                                     : fileFailed("read key file", path, reason));
    }
    KeyFileVerdict verdict;
    DoctorOptions options;
    options.path = path;
    options.columns = columns;
    options.command = playerToolCommand();
    if (const FileOutcome summed = summarizeKeyFile(content, std::cout, verdict, options);
        !summed.done)
        return reportOutcome(
            program,
            changed ? fileSavedBut(path, "its verdict cannot be read: " + summed.reason) : summed);
    std::cout.flush();
    if (reportCut())
        return reportOutcome(
            program, fileSavedBut(path, "its report cannot be written to standard output: " +
                                            systemReason(cut)));
    // For the check of standard output at the end: the write that failed first.
    if (cut != 0) errno = cut;
    return exitDone;
}

std::string helpAsFile() {
    return "'help' is no key file: for the help, give korvane-keys help; for a file named "
           "help, give ./help";
}

EditOptions editOptions(const std::vector<std::string> &args) {
    EditOptions options;
    std::size_t &at = options.first;
    for (; at < args.size() && args[at].size() > 1 && args[at][0] == '-'; ++at) {
        if (args[at] == "--") {
            options.ended = true;
            ++at;
            break;
        }
        if (args[at] != "--force") {
            options.unknown = args[at];
            break;
        }
        options.force = true;
    }
    return options;
}

std::string unknownOption(const std::string &arg) {
    return "unknown option '" + escapedText(arg) + "'";
}

int runSetCommand(const std::vector<std::string> &args, const char *program) {
    noteStops();
    const EditOptions options = editOptions(args);
    const std::size_t first = options.first;
    const bool force = options.force;
    if (!options.unknown.empty())
        return reportBadCommandLine(program, unknownOption(options.unknown));
    if (args.size() < first + 2)
        return reportBadCommandLine(program, "set needs a key file and at least one NAME=KEY");
    if (args[first] == "help" && !options.ended) return reportBadCommandLine(program, helpAsFile());
    for (std::size_t i = first + 1; i < args.size(); ++i)
        if (args[i] == "--force")
            return reportBadCommandLine(program, "--force goes before the key file: korvane-keys "
                                                 "set --force FILE NAME=KEY...");
    std::vector<KeyEdit> edits;
    for (std::size_t i = first + 1; i < args.size(); ++i) {
        KeyEdit edit{};
        std::string error;
        if (!parseKeyAssignment(args[i], edit, error)) return reportBadCommandLine(program, error);
        for (const KeyEdit &earlier : edits)
            if (earlier.name == edit.name)
                return reportBadCommandLine(program, std::string(keyNames[edit.name].name) +
                                                         " is given twice");
        edits.push_back(edit);
    }
    return saveKeyEdits(args[first], edits, force, program);
}
