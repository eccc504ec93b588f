#include "tools/doctor/mend_plan.h"

#include "tools/console/console_text.h"
#include "tools/key_file/binding_problems.h"
#include "tools/key_file/key_file_name.h"
#include "tools/key_file/key_file_rules.h"
#include "tools/key_file/shell_quote.h"
#include "tools/key_file/virtual_keys.h"

#include <algorithm>
#include <cstdio>

namespace {

bool has(const Findings &findings, Mistake mistake) {
    return std::any_of(findings.begin(), findings.end(),
                       [&](const Finding &finding) { return finding.mistake == mistake; });
}

const Finding *findingOf(const Findings &findings, Mistake mistake) {
    for (const Finding &finding : findings)
        if (finding.mistake == mistake) return &finding;
    return nullptr;
}

bool concerns(const Findings &findings, Mistake mistake, std::size_t key) {
    const Finding *finding = findingOf(findings, mistake);
    return finding != nullptr && finding->keys[key].concerned;
}

// The key as set takes it back: the player's own word where set reads it as
// the same code and no shell changes it, else the hex code.
std::string keyArgument(const std::string &text, std::int32_t code) {
    bool plain = !text.empty();
    for (const char c : text) plain = plain && isWordByte(c);
    std::int32_t read = 0;
    if (plain && keyCodeFromText(text, read) == KeyText::Key && read == code) return text;
    return keyHexCode(code);
}

// What set would do for each key that a line-by-line mistake leaves wrong.
// set changes the number on the last line that sets the key; where none
// does, it writes the code on the last line that tried to (the one the
// warning names), or adds a line. So a key's name on a line after the one in
// force would still be wrong, and such a key is left to bind.
std::vector<MendPlan::SetKey> proposals(const Findings &findings, const FileFacts &facts) {
    std::vector<MendPlan::SetKey> keys;
    for (std::size_t key = 0; key < keyNameCount; ++key) {
        const KeyLineFacts &lines = facts.keys[key];
        for (const Mistake mistake :
             {Mistake::ZeroFromHex, Mistake::MouseButtonCode, Mistake::KeyNameForCode}) {
            const Finding *finding = findingOf(findings, mistake);
            if (finding == nullptr || !finding->keys[key].concerned) continue;
            const KeyDetail &detail = finding->keys[key];
            const bool mendable = mistake == Mistake::KeyNameForCode
                                      ? lines.lastSet == 0
                                      : !concerns(findings, Mistake::KeyNameForCode, key);
            if (!mendable || !isKeyCode(detail.meant)) continue;
            const std::string text =
                mistake == Mistake::MouseButtonCode ? std::to_string(detail.value) : detail.text;
            keys.push_back({key, detail.meant, keyArgument(text, detail.meant)});
        }
    }
    return keys;
}

KeyBindings after(KeyBindings bindings, const std::vector<MendPlan::SetKey> &keys) {
    for (const MendPlan::SetKey &key : keys) bindings.*keyNames[key.key].field = key.code;
    return bindings;
}

bool inPlan(const std::vector<MendPlan::SetKey> &keys, std::size_t key) {
    return std::any_of(keys.begin(), keys.end(),
                       [&](const MendPlan::SetKey &set) { return set.key == key; });
}

} // namespace

MendPlan planMending(const Findings &findings, const FileFacts &facts) {
    MendPlan plan;
    if (has(findings, Mistake::MisnamedFile) || has(findings, Mistake::Utf16)) return plan;
    plan.set = proposals(findings, facts);
    // Leave to bind every key whose new code set would refuse: two gears on
    // one key, a key the game uses. Dropping one may mend another's, so again.
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const BindingProblem &made :
             problemsMadeBy(facts.bindings, after(facts.bindings, plan.set))) {
            const auto before = plan.set.size();
            plan.set.erase(std::remove_if(plan.set.begin(), plan.set.end(),
                                          [&](const MendPlan::SetKey &set) {
                                              return set.key == made.key || set.key == made.other;
                                          }),
                           plan.set.end());
            dropped = dropped || plan.set.size() != before;
        }
    }
    const KeyBindings mended = after(facts.bindings, plan.set);
    plan.bind = facts.empty || !facts.anyKeyLine || !bindingProblems(mended).empty();
    for (const Mistake mistake :
         {Mistake::ZeroFromHex, Mistake::MouseButtonCode, Mistake::KeyNameForCode})
        for (std::size_t key = 0; key < keyNameCount; ++key)
            if (concerns(findings, mistake, key) && !inPlan(plan.set, key)) plan.bind = true;
    return plan;
}

void markRefusedAdvice(Findings &findings, const MendPlan &plan, const FileFacts &facts) {
    for (Finding &finding : findings) {
        if (finding.mistake != Mistake::ZeroFromHex &&
            finding.mistake != Mistake::MouseButtonCode &&
            finding.mistake != Mistake::KeyNameForCode)
            continue;
        for (std::size_t key = 0; key < keyNameCount; ++key) {
            KeyDetail &detail = finding.keys[key];
            if (!detail.concerned || !isKeyCode(detail.meant)) continue;
            std::vector<MendPlan::SetKey> others;
            for (const MendPlan::SetKey &set : plan.set)
                if (set.key != key) others.push_back(set);
            KeyBindings with = after(facts.bindings, others);
            with.*keyNames[key].field = detail.meant;
            for (const BindingProblem &made : problemsMadeBy(facts.bindings, with))
                if (made.key == key || made.other == key) {
                    detail.refusedBy = made;
                    break;
                }
        }
    }
}

std::vector<std::string> setArguments(const MendPlan &plan) {
    std::vector<std::string> arguments;
    for (const MendPlan::SetKey &key : plan.set)
        arguments.push_back(std::string(keyNames[key.key].name) + "=" + key.text);
    return arguments;
}

std::string mendBlock(const MendPlan &plan, const std::string &path, std::size_t columns,
                      const ToolCommand &command) {
    if (plan.set.empty() && !plan.bind) return {};
    // A path that no quoting keeps whole in the player's shell is left out:
    // the commands then name the file alone, to be run in its folder, with
    // no change of folder of their own.
    ToolCommand start = command;
    std::string file = commandArgument(start, path);
    std::string where;
    if (file.empty() || escapedText(path) != path) {
        start = ToolCommand{};
        file = commandArgument(start, fileNameOf(path));
        where = ", in the folder that holds the file";
    }
    const std::string folderLine = start.folderLine.empty() ? "" : start.folderLine + "\n";
    std::string text = "\n";
    if (!plan.set.empty()) {
        text += wrappedText("To mend it" + where + ":", columns, 0) + folderLine;
        text += start.program + " set " + file;
        for (const std::string &argument : setArguments(plan)) text += " " + argument;
        text += "\n";
    }
    if (plan.bind) {
        text += wrappedText(plan.set.empty()
                                ? "To mend it" + where + ", choose the keys by pressing them:"
                                : "Then, to choose the other keys by pressing them:",
                            columns, 0);
        text += (plan.set.empty() ? folderLine : "") + start.program + " bind " + file + "\n";
    }
    return text;
}
