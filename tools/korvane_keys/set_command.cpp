/*
 * Turns NAME=KEY arguments into edits and carries a list of edits through to a saved key file. The
 * whole command line is parsed before the file is locked, so a typing mistake touches nothing.
 * Then the order is fixed: lock, plan from the bytes read, check the bindings the plan would make,
 * commit, report, doctor's verdict. One plan serves the check, the copy and the report, so they
 * agree with each other. A failure after the commit is said as a change saved but not fully
 * reported.
 */
#include "tools/korvane_keys/set_command.h"

#include "config/key_bindings.h"
#include "config/key_file.h"
#include "tools/console/console_text.h"
#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/failure/standard_output.h"
#include "tools/file_kind/file_kind.h"
#include "tools/key_file/ascii_case.h"
#include "tools/key_file/binding_problems.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/virtual_keys.h"
#include "tools/key_file_save/key_file_save.h"
#include "tools/key_file_save/stop_request.h"
#include "tools/korvane_keys/tool_start.h"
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

} // namespace

Failure badHexCode(const std::string &text) {
    return failureOf(Problem::BadHexCode,
                     {text, keyHexCode(lowestKeyCode), keyHexCode(highestKeyCode)});
}

Failure parseKeyAssignment(const std::string &text, KeyEdit &edit) {
    // The split is at the first '=', so "NAME==" asks for the key text "=". Nothing is trimmed:
    // "NAME =X" looks for a name that ends in a space.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return failureOf(Problem::NotAssignment, {text});
    const std::string name = text.substr(0, equals);
    const std::string key = text.substr(equals + 1);
    // keyNameCount, one past the last index, stands for "not found" and must be ruled out before
    // edit.name is used to index keyNames.
    edit.name = keyNameCount;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (sameInAnyCase(name, keyNames[i].name)) edit.name = i;
    if (edit.name == keyNameCount) return failureOf(Problem::UnknownKeyName, {name, allKeyNames()});
    std::int32_t code = 0;
    // Only the Key case sets edit.code; in the others the edit is left half filled and the caller
    // has to drop it with the mistake.
    switch (keyCodeFromText(key, code)) {
    case KeyText::Key: edit.code = code; return {};
    case KeyText::BareNumber: {
        // The number is read as decimal only to word the mistake, never to make the edit. One too
        // large for 32 bits fails the extraction and gets the plain BareNumber message.
        std::int32_t asCode = 0;
        std::istringstream number(key);
        if (number >> asCode && isKeyCode(asCode))
            return failureOf(Problem::BareNumberOfKey,
                             {key, virtualKeyName(asCode), name, keyHexCode(asCode)});
        return failureOf(Problem::BareNumber, {key});
    }
    case KeyText::BadHex: return badHexCode(key);
    case KeyText::Unknown: break;
    }
    return failureOf(Problem::UnknownKey, {key});
}

namespace {

// The bindings that the edits would break, each said with its reason and,
// on the next line, its cure; exitDone when there are none.
int refuseBrokenBindings(const KeyBindings &before, const std::vector<KeyEdit> &edits,
                         const std::string &path, const char *program) {
    // All edits go onto one copy before it is judged, so two edits that swap the codes of two keys
    // pass, though either alone would leave both keys on one code.
    KeyBindings after = before;
    for (const KeyEdit &edit : edits) after.*keyNames[edit.name].field = edit.code;
    const std::vector<BindingProblem> problems = problemsMadeBy(before, after);
    for (const BindingProblem &problem : problems) {
        // Said of a key the command changes; a shared code may pair it with one it does not.
        std::size_t asked = problem.key;
        // If the gear key already had code 65 and the command sets the clutch to 65, problem.key
        // may be the gear; its old code equals problem.code, so the message turns to the other
        // key, the one being changed.
        if (problem.kind == BindingProblem::Kind::SharedCode &&
            before.*keyNames[problem.key].field == problem.code)
            asked = problem.other;
        std::string cure = problemCure(problem);
        // Capitalised by ASCII arithmetic ('m' - 'a' + 'A' is 'M'), so a cure must begin with a
        // letter from a to z.
        cure[0] = static_cast<char>(cure[0] - 'a' + 'A');
        reportFailure(program,
                      failureOf(Problem::BrokenBinding,
                                {keyNames[asked].name, keyCodeText(codeOfAsked(problem, asked)),
                                 problemReason(problem, asked), cure}));
    }
    // The caller takes a nonzero result as the refusal and returns it as the exit status, so
    // exitDone has to stay 0.
    if (problems.empty()) return exitDone;
    Failure nothing = failureOf(Problem::NothingWritten);
    nothing.path = path;
    return reportFailure(program, nothing);
}

} // namespace

namespace {

// The new file from the old bytes, copied with the edits and read back as
// they go.
CopyWithEdits editedCopy(const KeyFileEditPlan &plan) {
    // The plan is captured by reference: it must outlive the returned function, which the commit
    // calls.
    return [&plan](const ReadKeyFileBytes &old, const EmitBytes &emit) {
        switch (copyWithEdits(old, plan, emit)) {
        case EditCopy::Done: return Failure{};
        case EditCopy::NotAsPlanned: return failureOf(Problem::NotAsPlanned);
        case EditCopy::WriteFailed: break;
        }
        return Failure{}; // the write's own failure is said by the save
    };
}

void printChanges(const std::string &path, bool existed, const KeyFileEditPlan &plan) {
    using Kind = KeyFileEditPlan::Change::Kind;
    // When nothing changes, the heading says so once for all lines; "as it was" marks single lines
    // only where others did change.
    const bool same = changesNothing(plan);
    std::cout << (same      ? "Nothing to change in "
                  : existed ? "Changed "
                            : "Made ")
              << shownPath(path) << (same ? ", which reads already:\n" : ":\n");
    for (const KeyFileEditPlan::Change &change : plan.changes)
        std::cout << "  line " << change.line << (change.kind == Kind::Added ? " (added): " : ": ")
                  << keyNames[change.name].name << "="
                  << keyCodeText(plan.after.*keyNames[change.name].field)
                  << (change.kind == Kind::AsItWas && !same ? ", as it was" : "") << "\n";
}

} // namespace

Failure misnamedNewFile(const std::string &path) {
    // Explorer hides the end of known names: Korvaneconfig.ini.txt looks right and is never read.
    if (!isMisnamedKeyFile(fileNameOf(path))) return {};
    // Only a missing file is refused, so a file that already exists under such a name can still be
    // edited.
    if (fileKind(std::filesystem::u8path(path)).kind != FileKind::Missing) return {};
    Failure misnamed = failureOf(Problem::MisnamedNewFile, {keyFileName});
    misnamed.path = path;
    return misnamed;
}

Failure lockForEdit(const std::string &path, bool force, LockedKeyFile &locked) {
    // Refused before the lock is taken, so that no lock file is made beside it.
    if (Failure misnamed = misnamedNewFile(path); misnamed && !force) return misnamed;
    // The lock comes before the question about putting back, which reads what the locking left in
    // `locked`.
    if (Failure refused = lockKeyFileForEdit(path, locked)) return refused;
    if (const std::string &from = keyFilePutBackFrom(*locked); !from.empty())
        std::cout << wrappedText("Put back " + shownPath(path) + " from " +
                                     escapedText(fileNameOf(from)) +
                                     ", the key file itself, which a save stopped half way left "
                                     "aside.",
                                 outputColumns(stdout), 0);
    return {};
}

int saveKeyEdits(const std::string &path, const std::vector<KeyEdit> &edits, bool force,
                 const char *program) {
    LockedKeyFile locked;
    if (const Failure refused = lockForEdit(path, force, locked))
        return reportFailure(program, refused);
    // Ownership of the lock passes on here; `locked` must not be used afterwards.
    return saveKeyEditsTo(std::move(locked), path, edits, force, program);
}

int saveKeyEditsTo(LockedKeyFile locked, const std::string &path, const std::vector<KeyEdit> &edits,
                   bool force, const char *program) {
    // Both are taken now because `locked` is moved into the planning below and can't be asked
    // later.
    const bool existed = keyFileExists(*locked);
    const std::filesystem::path file = keyFilePath(*locked);
    // Asked again for callers that come with a lock of their own and did not pass through
    // lockForEdit.
    if (Failure misnamed = misnamedNewFile(path); misnamed && !existed && !force)
        return reportFailure(program, misnamed);
    KeyFileEditPlan plan;
    PlannedKeyFileSave planned;
    // Fills `plan` from the bytes that planKeyFileSave reads; the check, the commit and the report
    // all depend on it having run.
    const auto readPlan = [&](const ReadKeyFileBytes &bytes) {
        plan = planKeyFileEdit(bytes, !existed, edits);
    };
    if (const Failure unplanned = planKeyFileSave(std::move(locked), readPlan, planned))
        return reportFailure(program, unplanned);
    // This has to stand before the commit: a refusal here returns with the file unwritten.
    if (!force)
        if (const int refused = refuseBrokenBindings(plan.before, edits, path, program))
            return refused;
    SavedKeyFile saved;
    // The save is over once it is committed, or here when nothing is to
    // change: the next run need not wait while this one reports.
    if (!changesNothing(plan)) {
        if (const Failure written = commitKeyFileSave(std::move(planned), editedCopy(plan), saved))
            return reportFailure(program, written);
        noteChangeSaved(path);
    }
    planned = PlannedKeyFileSave{};
    // Asked before the report, so that the reason of a write that fails in it
    // is the one kept.
    const std::size_t columns = outputColumns(stdout);
    // Decides how later failures are told: after a saved change they go through savedBut,
    // otherwise they are plain failures.
    const bool changed = !changesNothing(plan);
    int cut = 0; // the reason of the first write of the report that failed
    const auto reportCut = [&] {
        // Only the first failure is kept, since later writes to the failed stream would blur its
        // reason; EIO stands in when errno is 0. With nothing changed this returns false, and the
        // cut is dealt with at the end.
        if (cut == 0 && !std::cout) cut = errno != 0 ? errno : EIO;
        return changed && cut != 0;
    };
    printChanges(path, existed, plan);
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
    // The change is saved: what fails from here on is said of its report.
    const auto savedBut = [&](Failure failure, Problem problem) {
        // The failure is a copy, so its system reason stays while the problem is renamed to what
        // the player lost.
        failure.problem = problem;
        return reportFailure(program, during(failure, Step::None, path, Fate::SavedBut));
    };
    // Buffered text may fail only when it is written out, so the flush comes before the check.
    std::cout.flush();
    if (reportCut()) return savedBut(systemFailure(cut), Problem::ReportNotWritten);
    // The doctor's verdict on the file as it now is; a file that cannot be
    // opened again is said to be so, never taken for a pipe.
    errno = 0;
    std::ifstream content(file, std::ios::in | std::ios::binary);
    if (!content.is_open()) {
        const Failure unread = systemFailure(errno);
        return changed ? savedBut(unread, Problem::VerdictNotRead)
                       : reportFailure(program, during(unread, Step::ReadKeyFile, path));
    }
    KeyFileVerdict verdict;
    DoctorOptions options;
    options.path = path;
    options.columns = columns;
    options.command = playerToolCommand();
    // The verdict is printed but does not alter the exit status: only failing to produce it does,
    // so set can succeed while the doctor still warns.
    if (const Failure summed = summarizeKeyFile(content, std::cout, verdict, options))
        return changed ? savedBut(summed, Problem::VerdictNotRead) : reportFailure(program, summed);
    std::cout.flush();
    if (reportCut()) return savedBut(systemFailure(cut), Problem::ReportNotWritten);
    // Nothing changed, and the report is cut: said with the write that failed first.
    if (cut != 0)
        return reportFailure(program, systemFailure(cut, Problem::StandardOutputNotWritten));
    return exitDone;
}

std::string helpAsFile() {
    return "'help' is no key file: for the help, give korvane-keys help; for a file named "
           "help, give ./help";
}

EditOptions editOptions(const std::vector<std::string> &args) {
    EditOptions options;
    // A reference, so options.first is right at whichever exit the loop takes. "--force -- -x.ini
    // A=B" ends with first 2, force and ended set; a lone "-" has one character and counts as a
    // file.
    std::size_t &at = options.first;
    for (; at < args.size() && args[at].size() > 1 && args[at][0] == '-'; ++at) {
        if (args[at] == "--") {
            options.ended = true;
            ++at;
            break;
        }
        if (args[at] != "--force") {
            // `first` stays on the unknown argument, so callers check `unknown` before they use
            // it.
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
    // Two more arguments are needed after the options: the file at `first` and one assignment
    // behind it.
    if (args.size() < first + 2)
        return reportBadCommandLine(program, "set needs a key file and at least one NAME=KEY");
    if (args[first] == "help" && !options.ended) return reportBadCommandLine(program, helpAsFile());
    // Looked for before parsing, where "--force" would only be called an assignment without "=".
    for (std::size_t i = first + 1; i < args.size(); ++i)
        if (args[i] == "--force")
            return reportBadCommandLine(program, "--force goes before the key file: korvane-keys "
                                                 "set --force FILE NAME=KEY...");
    std::vector<KeyEdit> edits;
    for (std::size_t i = first + 1; i < args.size(); ++i) {
        KeyEdit edit{};
        if (const Failure mistake = parseKeyAssignment(args[i], edit))
            return reportFailure(program, mistake);
        // Names are compared by their index in keyNames, so the same name in another case counts
        // as given twice, even with the same key.
        for (const KeyEdit &earlier : edits)
            if (earlier.name == edit.name)
                return reportBadCommandLine(program, std::string(keyNames[edit.name].name) +
                                                         " is given twice");
        edits.push_back(edit);
    }
    return saveKeyEdits(args[first], edits, force, program);
}
