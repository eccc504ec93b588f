// Planning a change of bindings: the reader's line for each key is the one
// rewritten, a line is added only where none sets the key, every other byte
// stays, and the reader then gives the asked codes and the old values.
#include "config/key_file.h"
#include "key_file_reading.h"
#include "tools/keys_doctor/key_file_edit.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::size_t upShift = 0, clutch = 2, firstGear = 3, fourthGear = 6;

TEST(KeyFileEdit, ChangesOnlyTheLinesTheReaderTakes) {
    const struct {
        const char *name;
        std::string before;
        std::vector<KeyEdit> edits;
        std::string after;
    } cases[] = {
        {"rewrites the setting line",
         "[Keys]\nClutch=16 ; Shift\nFirstGear=49\n",
         {{clutch, 17}},
         "[Keys]\nClutch=17\nFirstGear=49\n"},
        {"keeps CR LF",
         "Clutch=16\r\nFirstGear=49\r\n",
         {{clutch, 17}},
         "Clutch=17\r\nFirstGear=49\r\n"},
        {"adds with LF",
         "[Keys]\nClutch=16\n",
         {{firstGear, 49}},
         "[Keys]\nClutch=16\nFirstGear=49\n"},
        {"adds with CR LF",
         "[Keys]\r\nClutch=16\r\n",
         {{firstGear, 49}},
         "[Keys]\r\nClutch=16\r\nFirstGear=49\r\n"},
        {"ends a last line first",
         "[Keys]\nClutch=16",
         {{firstGear, 49}},
         "[Keys]\nClutch=16\nFirstGear=49\n"},
        {"no line end yet: CR LF", "Clutch=16", {{firstGear, 49}}, "Clutch=16\r\nFirstGear=49\r\n"},
        {"an empty file", "", {{clutch, 16}}, "Clutch=16\r\n"},
        {"the later of two lines",
         "Clutch=16\nClutch=17\nClutch=up\n",
         {{clutch, 18}},
         "Clutch=16\nClutch=18\nClutch=up\n"},
        {"a value that did not parse", "Clutch = Shift\n", {{clutch, 16}}, "Clutch=16\n"},
        {"never a note", "; Clutch = hold it\n", {{clutch, 16}}, "; Clutch = hold it\nClutch=16\n"},
        {"a name inside a word", "NoClutch=5\n", {{clutch, 16}}, "Clutch=16\n"},
        {"the reader's first name",
         "FourthGear=52 ; not FirstGear\n",
         {{firstGear, 49}},
         "FirstGear=49\n"},
        {"a byte-order mark stays",
         "\xEF\xBB\xBF"
         "Clutch=16\n",
         {{clutch, 17}},
         "\xEF\xBB\xBF"
         "Clutch=17\n"},
        {"added before a 0x1A mid-line",
         "Clutch=16\nFourthGear=5\x1a"
         "2\nFirstGear=49\n",
         {{firstGear, 50}},
         "Clutch=16\nFirstGear=50\nFourthGear=5\x1a"
         "2\nFirstGear=49\n"},
        {"added before a 0x1A at a line's start",
         "Clutch=16\n\x1a"
         "FirstGear=49\n",
         {{firstGear, 49}},
         "Clutch=16\nFirstGear=49\n\x1a"
         "FirstGear=49\n"},
        {"the line a 0x1A cut",
         "FourthGear=5\x1a"
         "2\n",
         {{fourthGear, 52}},
         "FourthGear=52\x1a"
         "2\n"},
        {"several, in the file's order",
         "Clutch=16\nFirstGear=49\n",
         {{firstGear, 112}, {upShift, 32}, {clutch, 17}},
         "Clutch=17\nFirstGear=112\nUpShift=32\n"},
    };
    for (const auto &c : cases) {
        const KeyFileEdit plan = planKeyFileEdit(c.before, false, c.edits);
        EXPECT_EQ(plan.content, c.after) << c.name;
        EXPECT_TRUE(plan.keepsOthers) << c.name;
        // Checked with the reader too, not only by the plan's own check.
        KeyBindings expected = read(c.before);
        for (const KeyEdit &edit : c.edits) expected.*keyNames[edit.name].field = edit.code;
        const KeyBindings after = read(plan.content);
        for (const KeyDefinition &key : keyNames)
            EXPECT_EQ(after.*key.field, expected.*key.field) << c.name << ": " << key.name;
    }
}

TEST(KeyFileEdit, SaysWhichLinesChanged) {
    const KeyFileEdit plan =
        planKeyFileEdit("[Keys]\nClutch=16\nX\x1aY\n", false, {{firstGear, 49}, {clutch, 17}});
    EXPECT_EQ(plan.content, "[Keys]\nClutch=17\nFirstGear=49\nX\x1aY\n");
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].name, clutch);
    EXPECT_EQ(plan.changes[0].line, 2u);
    EXPECT_FALSE(plan.changes[0].added);
    EXPECT_EQ(plan.changes[1].name, firstGear);
    EXPECT_EQ(plan.changes[1].line, 3u);
    EXPECT_TRUE(plan.changes[1].added);
}

TEST(KeyFileEdit, MakesANewFile) {
    const KeyFileEdit plan = planKeyFileEdit("", true, {{firstGear, 49}, {clutch, 16}});
    EXPECT_EQ(plan.content, "[Keys]\r\nClutch=16\r\nFirstGear=49\r\n");
    ASSERT_EQ(plan.changes.size(), 2u);
    EXPECT_EQ(plan.changes[0].line, 2u);
    EXPECT_EQ(plan.changes[1].line, 3u);
}

// The shipped sample, rebound: its notes and every other line stay.
TEST(KeyFileEdit, KeepsTheSampleNotes) {
    const std::string sample = fileText(KORVANE_SOURCE_DIR "/dist/Korvaneconfig.ini");
    const KeyFileEdit plan = planKeyFileEdit(sample, false, {{clutch, 0x11}});
    EXPECT_TRUE(plan.keepsOthers);
    const std::size_t at = sample.find("Clutch=16");
    ASSERT_NE(at, std::string::npos);
    const std::size_t end = sample.find_first_of("\r\n", at);
    EXPECT_EQ(plan.content, sample.substr(0, at) + "Clutch=17" + sample.substr(end));
    EXPECT_EQ(read(plan.content).Clutch, 17);
    EXPECT_EQ(read(plan.content).FirstGear, 49);
}

// Where the lines of a file with lone CRs are one line, a rewrite is of that line.
TEST(KeyFileEdit, ALoneCrFileIsOneLine) {
    const KeyFileEdit plan = planKeyFileEdit("Clutch=16\rFirstGear=49\r", false, {{firstGear, 50}});
    EXPECT_TRUE(plan.keepsOthers);
    EXPECT_EQ(read(plan.content).Clutch, 16);
    EXPECT_EQ(read(plan.content).FirstGear, 50);
}

} // namespace
