// Changing bindings in a key file: only the number that the reader took on
// each asked key's line in force changes, or whole key lines are added where
// no line sets the key; every other byte stays where it was.
#include "config/key_file.h"
#include "key_file_reading.h"
#include "tools/key_file/key_file_edit.h"
#include "tools/korvane_keys/set_command.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Positions in the keyNames table, the same numbering that KeyEdit and the plan's changes use in
// their name fields.
constexpr std::size_t clutch = 2, firstGear = 3;

// The edits of a set command line: "Clutch=Ctrl FirstGear=1".
std::vector<KeyEdit> editsOf(const std::string &command) {
    // Edits keep the order of the words in the command, which need not be the table's order; the
    // cases below use that to show that added lines are sorted.
    std::vector<KeyEdit> edits;
    std::istringstream words(command);
    // Words are split at white space, so a key of two words has to be given in its one-word form,
    // such as LShift.
    for (std::string word; words >> word;) {
        KeyEdit edit{};
        // Uses the command's own parser, so values are key names and not codes: "FourthGear=5"
        // means the 5 key and gives code 53, and "FirstGear=F1" gives 112. A word that does not
        // parse fails the test with the parser's message.
        const Failure mistake = parseKeyAssignment(word, edit);
        EXPECT_FALSE(mistake) << word << ": " << failureMessage(mistake);
        edits.push_back(edit);
    }
    return edits;
}

// Each case fixes the exact bytes of the result, then reads it back. The two checks guard
// different things: the bytes show that notes, spacing and line ends survive, and the reading
// shows that the new number is the one the reader takes.
TEST(KeyFileEdit, ChangesOnlyTheNumbersTheReaderTookOrAddsLines) {
    const struct {
        const char *name;
        // A 0x1A ends what the reader sees, though the bytes after it must survive. In
        // "FourthGear=5", 0x1A, "2" the reader took 5, so that digit alone becomes 52 and the 2
        // behind the mark stays.
        std::string before;
        // The asked key need not stand beside its number. In "FirstGear=51 Clutch=20" the line
        // sets the clutch, to the number after the first =, so asking for Shift turns 51 into 16
        // and leaves 20 alone.
        const char *command;
        // Added lines take the line end of the file's first line, or CR LF where the file has none
        // yet. If the text before them lacks a line end, one is put in first, or the new key would
        // run on into the old last line. A CR alone does not count as a line end, hence the
        // "\r\r\n" in one case.
        std::string after;
        // Tells a file about to be created from one that exists but is empty: the first starts
        // with a [Keys] heading, the second gets just the key line.
        bool newFile = false;
    } cases[] = {
        {"a note stays", "FourthGear=52 ; the 4 key\n", "FourthGear=5",
         "FourthGear=53 ; the 4 key\n"},
        {"a second name stays: the number after the first = is the clutch's",
         "FirstGear=51 Clutch=20\n", "Clutch=Shift", "FirstGear=16 Clutch=20\n"},
        {"a number in a note that the reader takes", "; Clutch=5 used to be\n", "Clutch=Shift",
         "; Clutch=16 used to be\n"},
        {"a number before a name, without =", "16 Clutch\n", "Clutch=Ctrl", "17 Clutch\n"},
        {"CR alone: one line, whose number is the clutch's",
         "[Keys]\rClutch=16\r; my notes\rFirstGear=49\r", "Clutch=Ctrl",
         "[Keys]\rClutch=17\r; my notes\rFirstGear=49\r"},
        {"CR alone: a key it does not set gets a line, after a line end",
         "[Keys]\rClutch=16\r; my notes\rFirstGear=49\r", "FirstGear=2",
         "[Keys]\rClutch=16\r; my notes\rFirstGear=49\r\r\nFirstGear=50\r\n"},
        {"no final line end", "[Keys]\nClutch=16", "FirstGear=1",
         "[Keys]\nClutch=16\nFirstGear=49\n"},
        {"added lines end as the first line does", "[Keys]\nClutch=16\r\n", "FirstGear=1",
         "[Keys]\nClutch=16\r\nFirstGear=49\n"},
        {"CR LF kept", "Clutch=16\r\nFirstGear=49\r\n", "Clutch=Ctrl ThirdGear=3",
         "Clutch=17\r\nFirstGear=49\r\nThirdGear=51\r\n"},
        {"no line end yet: CR LF", "Clutch=16", "FirstGear=1", "Clutch=16\r\nFirstGear=49\r\n"},
        {"a sign goes with the digits", "Clutch=+16\nFirstGear= -5 ; old\n",
         "Clutch=Ctrl FirstGear=1", "Clutch=17\nFirstGear= 49 ; old\n"},
        {"leading zeros go with the digits", "Clutch=0016\n", "Clutch=Ctrl", "Clutch=17\n"},
        {"a hex code read as 0 goes whole", "ThirdGear=0x33 ; hex\r\n", "ThirdGear=3",
         "ThirdGear=51 ; hex\r\n"},
        {"a hex code up to a 0x1A", "ThirdGear=0X33\x1a", "ThirdGear=3", "ThirdGear=51\x1a"},
        {"not a hex code: the x and digits run into a word", "FirstGear=0xCClutch\n",
         "Clutch=Shift", "FirstGear=16xCClutch\n"},
        {"not a hex code: an x alone", "ThirdGear=0x\n", "ThirdGear=3", "ThirdGear=51x\n"},
        {"the later of two lines, not one whose value fails", "Clutch=16\nClutch=17\nClutch=up\n",
         "Clutch=Alt", "Clutch=16\nClutch=18\nClutch=up\n"},
        // No line sets the key: the last line that tried to gets the code in
        // place of its value text, its spacing and note kept.
        {"a value that failed: mended on its line", "Clutch = Shift ; mine\r\n", "Clutch=Shift",
         "Clutch = 16 ; mine\r\n"},
        {"a value of two words, up to the note", "Clutch = Left Shift\t;x\n", "Clutch=LShift",
         "Clutch = 160\t;x\n"},
        {"an empty value: the code after the =", "Clutch=\nFirstGear=49\n", "Clutch=Shift",
         "Clutch=16\nFirstGear=49\n"},
        {"the last of two that tried", "Clutch=up\nClutch = Shift\n", "Clutch=Ctrl",
         "Clutch=up\nClutch = 17\n"},
        {"a number out of range failed too", "Clutch=99999999999\n", "Clutch=Ctrl", "Clutch=17\n"},
        {"a note that tried: a line added", "; Clutch = Shift\n", "Clutch=Shift",
         "; Clutch = Shift\nClutch=16\n"},
        {"the key's name in the value: a line added", "x = Clutch\n", "Clutch=Shift",
         "x = Clutch\nClutch=16\n"},
        {"a line without an =: a line added", "Clutch Shift\n", "Clutch=Shift",
         "Clutch Shift\nClutch=16\n"},
        {"an empty value at the end, then the added", "Clutch=", "Clutch=Shift FirstGear=1",
         "Clutch=16\r\nFirstGear=49\r\n"},
        {"BOM and a 0x1A on line 1: added before the 0x1A, the BOM first",
         "\xEF\xBB\xBF"
         "Clutch=16\x1a"
         "FirstGear=49\n",
         "FirstGear=2",
         "\xEF\xBB\xBF"
         "Clutch=16\r\nFirstGear=50\r\n\x1a"
         "FirstGear=49\n"},
        {"a BOM alone", "\xEF\xBB\xBF", "Clutch=Shift",
         "\xEF\xBB\xBF"
         "\r\nClutch=16\r\n"},
        {"a 0x1A at a line's start",
         "Clutch=16\n\x1a"
         "FirstGear=49\n",
         "FirstGear=1",
         "Clutch=16\nFirstGear=49\n\x1a"
         "FirstGear=49\n"},
        {"the line a 0x1A cut",
         "FourthGear=5\x1a"
         "2\n",
         "FourthGear=4",
         "FourthGear=52\x1a"
         "2\n"},
        {"several, added in the table's order", "Clutch=16\nFirstGear=49\n",
         "FirstGear=F1 UpShift=Space Clutch=Ctrl DownShift=Down",
         "Clutch=17\nFirstGear=112\nUpShift=32\nDownShift=40\n"},
        {"nothing to change, though the line is not NAME=CODE", "Clutch=016 ; Shift\n",
         "Clutch=Shift", "Clutch=016 ; Shift\n"},
        {"one asked key as it was, one changed", "Clutch=16 ; Shift\nFirstGear=49\n",
         "Clutch=Shift FirstGear=2", "Clutch=16 ; Shift\nFirstGear=50\n"},
        {"an empty file", "", "Clutch=Shift", "Clutch=16\r\n"},
        {"a new file", "", "FirstGear=1 Clutch=Shift", "[Keys]\r\nClutch=16\r\nFirstGear=49\r\n",
         true},
    };
    // Both checks use EXPECT, so one bad case does not hide the ones after it.
    for (const auto &c : cases) {
        const std::vector<KeyEdit> edits = editsOf(c.command);
        const std::string after = editedKeyFile(c.before, c.newFile, edits);
        EXPECT_EQ(after, c.after) << c.name;
        // And the reader agrees: the asked codes, every other key as before.
        KeyBindings expected = read(c.before);
        // The expected bindings are what the old file read as, with the asked codes laid over
        // them. Keys nobody asked for must therefore read the same before and after, which catches
        // an added line or a changed number that disturbs another key.
        for (const KeyEdit &edit : edits) expected.*keyNames[edit.name].field = edit.code;
        const KeyBindings got = read(after);
        for (const KeyDefinition &key : keyNames)
            EXPECT_EQ(got.*key.field, expected.*key.field) << c.name << ": " << key.name;
    }
}

// Makes the plan without writing anything. The reader keeps its place in `at`, which has to start
// at 0 for the plan to cover the content from its first byte.
KeyFileEditPlan planFor(const std::string &content, bool newFile, const char *command) {
    std::size_t at = 0;
    return planKeyFileEdit(bytesReader(content, at), newFile, editsOf(command));
}

// The lines named to the player, in the new file's numbering.
TEST(KeyFileEdit, SaysWhichLinesChanged) {
    using Kind = KeyFileEditPlan::Change::Kind;
    // The changes come in the table's order, not the command's: FirstGear=1 Clutch=Ctrl reports
    // the clutch first.
    const struct {
        const char *name;
        std::string before;
        bool newFile;
        const char *command;
        std::vector<KeyFileEditPlan::Change> changes;
    } cases[] = {
        {"replaced, and added before a 0x1A",
         "[Keys]\nClutch=16\nX\x1aY\n",
         false,
         "FirstGear=1 Clutch=Ctrl",
         {{clutch, 2, Kind::Replaced}, {firstGear, 4, Kind::Added}}},
        {"added after a last line without its line end",
         "Clutch=16",
         false,
         "FirstGear=1",
         {{firstGear, 2, Kind::Added}}},
        {"as it was", "\n\nClutch=16\n", false, "Clutch=Shift", {{clutch, 3, Kind::AsItWas}}},
        {"a new file, after its [Keys]",
         "",
         true,
         "FirstGear=1 Clutch=Shift",
         {{clutch, 2, Kind::Added}, {firstGear, 3, Kind::Added}}},
    };
    for (const auto &c : cases) {
        const KeyFileEditPlan plan = planFor(c.before, c.newFile, c.command);
        // Stops the test on a wrong count, since the loop below indexes the plan's list by the
        // expected one's size.
        ASSERT_EQ(plan.changes.size(), c.changes.size()) << c.name;
        for (std::size_t i = 0; i < c.changes.size(); ++i) {
            EXPECT_EQ(plan.changes[i].name, c.changes[i].name) << c.name;
            EXPECT_EQ(plan.changes[i].line, c.changes[i].line) << c.name;
            EXPECT_EQ(plan.changes[i].kind, c.changes[i].kind) << c.name;
        }
    }
    // Asking for a code that a key already has is no change, but one real change among the asked
    // keys is enough: the clutch is already on 16 here, while first gear still needs a line.
    EXPECT_TRUE(changesNothing(planFor("Clutch=16\n", false, "Clutch=Shift")));
    EXPECT_FALSE(changesNothing(planFor("Clutch=16\n", false, "Clutch=Shift FirstGear=1")));
}

// The copy stops at the first failed write and says so; a plan that the
// bytes do not match (another file than the one planned on) is caught on
// reading back.
TEST(KeyFileEdit, CopyFailsOnAWriteErrorOrAResultNotAsPlanned) {
    // The plan is to replace the 49, which starts at byte 20 of this content, with 50. The same
    // plan is used for both copies below.
    const std::string content = "Clutch=16\nFirstGear=49\n";
    const KeyFileEditPlan plan = planFor(content, false, "FirstGear=2");
    std::size_t at = 0;
    int writes = 0;
    // The first write succeeds and the second reports failure.
    EXPECT_EQ(copyWithEdits(bytesReader(content, at), plan,
                            [&writes](std::string_view) { return ++writes < 2; }),
              EditCopy::WriteFailed);
    // Exactly two calls show that the copy did not go on writing after the failure, which would
    // leave a gap in the output.
    EXPECT_EQ(writes, 2);
    at = 0; // the number a byte earlier than planned

    // This content is one byte shorter, so its 49 starts at byte 19 instead of 20. Each write
    // succeeds, so the mismatch can come to light only through the check of the result.
    EXPECT_EQ(copyWithEdits(bytesReader("Clutch=1\nFirstGear=49\n", at), plan,
                            [](std::string_view) { return true; }),
              EditCopy::NotAsPlanned);
}

// The shipped sample, rebound: its notes and every other line stay.
TEST(KeyFileEdit, KeepsTheSampleNotes) {
    // Reads the real sample from the source tree, so editing its Clutch or FirstGear line can
    // break this test.
    const std::string sample = fileText(KORVANE_SOURCE_DIR "/dist/Korvaneconfig.ini");
    const std::size_t at = sample.find("Clutch=16");
    ASSERT_NE(at, std::string::npos);
    // The 9 is the length of "Clutch=16": the expected text is everything before it, the new
    // setting, and everything after it, byte for byte.
    EXPECT_EQ(editedKeyFile(sample, false, editsOf("Clutch=Ctrl")),
              sample.substr(0, at) + "Clutch=17" + sample.substr(at + 9));
    // The sample already has first gear on the 1 key, so asking for it again must give back the
    // identical file.
    EXPECT_EQ(editedKeyFile(sample, false, editsOf("FirstGear=1")), sample);
}

} // namespace
