// Bindings the gearbox cannot use as meant, and which of them a change makes:
// only the clutch and the gears count, a problem the file had already is not
// made again, and a pair on one code is made anew when the code changes.
#include "tools/key_file/binding_problems.h"
#include "usual_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = BindingProblem::Kind;
// Positions in the keyNames table, which is how a BindingProblem names its keys. The expected
// lists below depend on that table's order: moving an entry there would silently point these
// constants at another binding.
constexpr std::size_t upShift = 0, clutch = 2, firstGear = 3, secondGear = 4, fourthGear = 6;

// Takes the bindings by value and returns the changed copy, so calls nest to change two keys:
// with(with(usualKeys(), clutch, 49), secondGear, 49) leaves the usual set as it was. The code is
// written through the table's member pointer, with no check, so codes that name no key, such as
// 300, can be set too.
KeyBindings with(KeyBindings bindings, std::size_t key, std::int32_t code) {
    bindings.*keyNames[key].field = code;
    return bindings;
}

// Turns a list into one string, so that a single comparison covers how many problems there are,
// their order and all five fields, and a failure prints both lists. The clutch and second gear
// sharing code 50 give "2/4=50/50" after the kind's number; no problems give an empty string.
std::string describe(const std::vector<BindingProblem> &problems) {
    std::string text;
    for (const BindingProblem &p : problems)
        text += std::to_string(static_cast<int>(p.kind)) + ":" + std::to_string(p.key) + "/" +
                std::to_string(p.other) + "=" + std::to_string(p.code) + "/" +
                std::to_string(p.otherCode) + " ";
    return text;
}

// Each case starts from the usual keys and moves one or two of them. Several cases rely on what
// the usual set holds: the clutch on 16 (Shift), first gear on 49 and second gear on 50, so
// changing those defaults changes what clashes here.
TEST(BindingProblems, FindsWhatTheGearboxCannotUse) {
    const struct {
        const char *name;
        KeyBindings bindings;
        // Order matters: problems are sorted by kind first, then by key, so an unbound fourth gear
        // (6) comes before W on the clutch (2). A shared code lists the key that is earlier in the
        // table first, each with its own code, as in 163 and 17 for Right Ctrl and Ctrl. Where no
        // second key is involved, the other key is keyNameCount, one past the last valid position.
        std::vector<BindingProblem> problems;
    } cases[] = {
        {"sound", usualKeys(), {}},
        {"W on the clutch",
         with(usualKeys(), clutch, 87),
         {{Kind::AccelerateKey, clutch, keyNameCount, 87}}},
        {"the Right arrow on a gear",
         with(usualKeys(), fourthGear, 39),
         {{Kind::SwitchKey, fourthGear, keyNameCount, 39}}},
        {"W on an unused shift key", with(usualKeys(), upShift, 87), {}},
        {"the left mouse button",
         with(usualKeys(), firstGear, 1),
         {{Kind::NotAKey, firstGear, keyNameCount, 1}}},
        {"the X2 mouse button",
         with(usualKeys(), clutch, 6),
         {{Kind::NotAKey, clutch, keyNameCount, 6}}},
        {"Backspace, code 8, is a key", with(usualKeys(), firstGear, 8), {}},
        {"the clutch on a gear's key",
         with(usualKeys(), clutch, 50),
         {{Kind::SharedCode, clutch, secondGear, 50, 50}}},
        {"three on one code, each pair",
         with(with(usualKeys(), clutch, 49), secondGear, 49),
         {{Kind::SharedCode, clutch, firstGear, 49, 49},
          {Kind::SharedCode, clutch, secondGear, 49, 49},
          {Kind::SharedCode, firstGear, secondGear, 49, 49}}},
        {"a gear on an unused shift key's code", with(usualKeys(), upShift, 49), {}},
        // To Windows the generic Shift, Ctrl or Alt is down while either side is.
        {"the clutch on Shift, a gear on Left Shift",
         with(usualKeys(), fourthGear, 160),
         {{Kind::SharedCode, clutch, fourthGear, 16, 160}}},
        {"the clutch on Right Ctrl, a gear on Ctrl",
         with(with(usualKeys(), clutch, 163), firstGear, 17),
         {{Kind::SharedCode, clutch, firstGear, 163, 17}}},
        {"two gears on Alt and Left Alt",
         with(with(usualKeys(), firstGear, 18), secondGear, 164),
         {{Kind::SharedCode, firstGear, secondGear, 18, 164}}},
        {"the two sides are two keys", with(with(usualKeys(), clutch, 160), fourthGear, 161), {}},
        {"Shift and Left Ctrl are two keys", with(usualKeys(), fourthGear, 162), {}},
        {"two unbound, never as sharing",
         with(with(usualKeys(), firstGear, 0), secondGear, 0),
         {{Kind::Unbound, firstGear, keyNameCount, 0},
          {Kind::Unbound, secondGear, keyNameCount, 0}}},
        {"two on a code that names no key, each alone",
         with(with(usualKeys(), firstGear, 300), secondGear, 300),
         {{Kind::NotAKeyCode, firstGear, keyNameCount, 300},
          {Kind::NotAKeyCode, secondGear, keyNameCount, 300}}},
        {"by kind, then by key",
         with(with(usualKeys(), fourthGear, 0), clutch, 87),
         {{Kind::Unbound, fourthGear, keyNameCount, 0},
          {Kind::AccelerateKey, clutch, keyNameCount, 87}}},
    };
    // Compares as text, so a problem in the wrong place fails just as a missing one does.
    for (const auto &c : cases)
        EXPECT_EQ(describe(bindingProblems(c.bindings)), describe(c.problems)) << c.name;
}

// Compares two whole sets of bindings rather than looking at the changed key alone, since a key
// that moves can clash with one that stayed: fourth gear moved to 16 meets the clutch already
// there.
TEST(BindingProblems, OnlyThoseAChangeMakes) {
    const KeyBindings shared = with(usualKeys(), secondGear, 49); // first and second on "1"
    const struct {
        const char *name;
        // In the swap, first gear goes from 49 to 50 and second gear from 50 to 49. Judged one key
        // at a time, either move would look like a clash; judged on the finished set, there is
        // none.
        KeyBindings before, after;
        // What is new in the second set. The pair on 49 moved together to 65 counts as new,
        // because its code differs, while the same pair left on 49 does not. An unbound gear is
        // left out here although bindingProblems lists it.
        std::vector<BindingProblem> made;
    } cases[] = {
        {"a problem the file had stays", shared, with(shared, fourthGear, 53), {}},
        {"mended", shared, with(shared, secondGear, 50), {}},
        {"the same pair on another code",
         shared,
         with(with(shared, firstGear, 65), secondGear, 65),
         {{Kind::SharedCode, firstGear, secondGear, 65, 65}}},
        {"a swap", usualKeys(), with(with(usualKeys(), firstGear, 50), secondGear, 49), {}},
        {"against a key not changed",
         usualKeys(),
         with(usualKeys(), fourthGear, 16),
         {{Kind::SharedCode, clutch, fourthGear, 16, 16}}},
        {"a gear on Shift, the clutch on Left Shift",
         with(usualKeys(), clutch, 160),
         with(with(usualKeys(), clutch, 160), fourthGear, 16),
         {{Kind::SharedCode, clutch, fourthGear, 160, 16}}},
        {"a key left unbound is not refused", usualKeys(), with(usualKeys(), firstGear, 0), {}},
        {"W kept on the clutch, a gear changed",
         with(usualKeys(), clutch, 87),
         with(with(usualKeys(), clutch, 87), firstGear, 65),
         {}},
    };
    // An empty expected list means that the change may go ahead as far as these rules are
    // concerned.
    for (const auto &c : cases)
        EXPECT_EQ(describe(problemsMadeBy(c.before, c.after)), describe(c.made)) << c.name;
}

// The second argument is the key being asked about. The reason names the other key of the pair, so
// one problem must read correctly from either side.
TEST(BindingProblems, SaysWhyFromTheAskedKeysSide) {
    const BindingProblem clutchAndFirst{Kind::SharedCode, clutch, firstGear, 49, 49};
    // With the clutch and first gear both on 49, pressing the clutch already presses first gear.
    // First gear then wins over the later gears, which is why the text lists second, third and
    // fourth as lost.
    EXPECT_EQ(problemReason(clutchAndFirst, clutch),
              "it is FirstGear's key too: holding the clutch alone selects first gear, so second "
              "gear, third gear and fourth gear can never be selected");
    EXPECT_EQ(problemReason(clutchAndFirst, firstGear),
              "it is Clutch's key too: holding the clutch alone selects first gear, so second "
              "gear, third gear and fourth gear can never be selected");
    // Two gears on one code lose just the later one: first gear is found first, so second gear is
    // never reached.
    EXPECT_EQ(problemReason({Kind::SharedCode, firstGear, secondGear, 49, 49}, firstGear),
              "it is SecondGear's key too: second gear can never be selected");
    // The codes differ here, 160 and 16, so the text must also explain why they count as one key.
    // Fourth gear is the last gear, so no others are listed as lost.
    EXPECT_EQ(problemReason({Kind::SharedCode, clutch, fourthGear, 160, 16}, fourthGear),
              "it is Clutch's key too (to Windows, Shift is down while Left Shift is): holding "
              "the clutch alone selects fourth gear");
    EXPECT_EQ(problemReason({Kind::NotAKey, firstGear, keyNameCount, 2}, firstGear),
              "it is the right mouse button, not a key");
    EXPECT_EQ(problemReason({Kind::NotAKey, firstGear, keyNameCount, 3}, firstGear),
              "it is Ctrl+Break, not a key");
    EXPECT_EQ(problemReason({Kind::NotAKey, firstGear, keyNameCount, 5}, firstGear),
              "it is the X1 mouse button, not a key");
    EXPECT_EQ(
        problemReason({Kind::SwitchKey, fourthGear, keyNameCount, 39}, fourthGear),
        "it is the plugin's switch, which turns the gearbox off and on whatever the key file says");
    // The cure rests on code 2 looking like the digit 2. In a set command FirstGear=2 means the 2
    // key, whose code is 50, so the advice does not repeat the mistake.
    EXPECT_EQ(problemCure({Kind::NotAKey, firstGear, keyNameCount, 2}),
              "for the 2 key on the top row, give FirstGear=2");
}

} // namespace
