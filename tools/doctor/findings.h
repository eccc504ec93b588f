// What the doctor finds wrong in a key file: one Mistake for each kind of
// mistake a player makes, found once however many lines make it, with the
// lines and keys it concerns: the mistakes of each line, then those of the
// bindings the file leaves. Deriving a finding and saying it are apart: this
// finds, finding_text says.
#pragma once

#include "config/key_bindings.h"
#include "tools/doctor/key_file_facts.h"
#include "tools/key_file/binding_problems.h"
#include "transmission/game_codes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

enum class Mistake : std::uint8_t {
    // About the file as a whole.
    MisnamedFile, // a name the plugin never reads, such as Korvaneconfig.ini.txt
    Utf16,        // saved as UTF-16: no key name can match; nothing else is said
    // About lines, said in the order of their first line.
    CommentSetsKey,  // "; FirstGear=48 was the old one" sets FirstGear
    ZeroFromHex,     // ThirdGear=0x33 reads as 0
    NameInsideWord,  // AutoClutch=0 sets Clutch
    SeveralNames,    // FourthGear=52 ; not FirstGear sets FirstGear
    MouseButtonCode, // FirstGear=1: a mouse button, not the 1 key
    KeyNameForCode,  // Clutch = Shift: a name where a code must be
    ValueCutByCtrlZ, // FourthGear=5<0x1A>2
    NamesPastCtrlZ,  // key lines after the 0x1A byte that ends the file
    // About the bindings that result.
    EmptyFile,
    NoKeyName, // no line names a key, so nothing is bound
    // Then one for each kind of binding problem, in the order of its table
    // (bindingMistake); a mouse button or Ctrl+Break is said as
    // MouseButtonCode, with the line that sets it.
    FirstBinding,
};

inline constexpr std::size_t mistakeCount =
    static_cast<std::size_t>(Mistake::FirstBinding) + std::size(bindingProblemRules);

// The doctor's mistake for a kind of binding problem.
constexpr Mistake bindingMistake(BindingProblem::Kind kind) {
    return static_cast<Mistake>(static_cast<std::size_t>(Mistake::FirstBinding) +
                                static_cast<std::size_t>(kind));
}

// What a finding says of one key.
struct KeyDetail {
    bool concerned = false;
    bool sets = false;                       // its line sets it (to `value`)
    std::int32_t value = 0;                  // what its line sets it to, or its code
    std::int32_t meant = -1;                 // the code it was probably meant to be; -1: none known
    std::string text;                        // the bytes the finding quotes: "AutoClutch", "Shift"
    char stopByte = 0;                       // ZeroFromHex: where the digits stop
    std::size_t other = keyNameCount;        // SharedCode: the earlier key on the same key
    std::int32_t otherValue = 0;             // SharedCode: the earlier key's code
    std::optional<BindingProblem> refusedBy; // the problem for which set would refuse `meant`
};

struct Finding {
    Mistake mistake;
    LineList lines; // the lines that make the mistake; none for the bindings'
    std::array<KeyDetail, keyNameCount> keys{};
    std::uint64_t ctrlZLine = 0; // the line whose 0x1A byte ends the file
    std::string fileName;        // MisnamedFile: as it is
};

// At most one finding for each Mistake, in the order first found.
using Findings = std::vector<Finding>;

// The finding of that mistake, added at the end when there is none yet.
Finding &findingFor(Findings &findings, Mistake mistake);

// Notes a line and a key's detail under `mistake`.
KeyDetail &noteMistake(Findings &findings, Mistake mistake, std::uint64_t line, std::size_t key);

// The mistakes a single key line makes, found from the reader's report of
// it, the doctor's view of its bytes and the facts of the whole file: a
// name taken from inside a longer word, a second name the reader passes
// over, a key written by its name instead of its code, a mouse button where
// a digit key was meant, a hexadecimal code, a value that a 0x1A byte cut,
// a note that binds, key lines that the 0x1A byte hides.

// What a line shows on its own, whatever lines follow: a note that binds, a
// second name, a value a 0x1A byte cut, names past that byte.
void findLineMistakes(Findings &findings, const SeenLine &line, const FileFacts &facts);

// What a key's line in force (the last that sets it) shows, known only once
// the file is read: a hexadecimal code, the name inside a longer word, a
// mouse button where a digit key was meant.
void findInForceMistakes(Findings &findings, const SeenLine &line);

// A line that gives its key a key's name where a code must be ("Clutch =
// Shift"), with that word and its code. It is a mistake when no later line
// sets the key.
bool keyNameForCode(const SeenLine &line, std::string &word, std::int32_t &code);

// What a player needs to hear about the bindings a key file leaves: keys
// that can never work, or that clash with the game's own keys, and a file
// that binds nothing at all.

// A key code as "16 (Shift)".
std::string keyCodeText(std::int32_t code);

// True when the clutch and all four gear keys hold a nonzero code.
bool clutchAndGearsBound(const KeyBindings &bindings);

// Unbound keys, codes that name no key, W and the Right arrow, shared codes;
// or, for a file with no key line, that alone.
void findBindingMistakes(Findings &findings, const FileFacts &facts);
