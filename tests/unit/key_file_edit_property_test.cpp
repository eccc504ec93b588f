// The edit rule as a property: key files made of the bytes that matter to
// the reader (names, "=", signs, digits, hex codes, notes, CR, LF, 0x1A, a
// byte-order mark), edited with random set commands in random chunks. Each
// result must read as asked, every other key as before, and be the old file
// with only the asked numbers replaced and whole key lines added.
#include "fuzz/reference_key_edit.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char *const pieces[] = {
    "UpShift", "DownShift", "Clutch", "FirstGear", "SecondGear", "ThirdGear", "FourthGear",
    "=",       "= ",        " ",      "\t",        "+",          "-",         "0",
    "16",      "49",        "007",    "0x33",      "0X1b",       "0xCClutch", "2147483648",
    " ; note", "#",         "\n",     "\r\n",      "\r",         "\x1a",      "\xEF\xBB\xBF",
    "clutch",  "x",         "Shift",  "\0",
};

std::string randomKeyFile(std::mt19937 &random) {
    std::string file;
    const std::size_t count = random() % 40;
    for (std::size_t i = 0; i < count; ++i) {
        const char *piece = pieces[random() % std::size(pieces)];
        file += *piece == '\0' ? std::string(1, '\0') : std::string(piece);
    }
    return file;
}

std::vector<KeyEdit> randomEdits(std::mt19937 &random) {
    std::vector<KeyEdit> edits;
    const auto keys = static_cast<unsigned>(1 + random() % 127);
    for (std::size_t name = 0; name < keyNameCount; ++name)
        if ((keys >> name & 1u) != 0)
            // Codes near those in the files, so that some already read as asked.
            edits.push_back({name, static_cast<std::int32_t>(random() % 2 ? 16 + random() % 40
                                                                          : 1 + random() % 254)});
    return edits;
}

TEST(KeyFileEditProperty, RandomFilesAndCommandsKeepTheRule) {
    std::mt19937 random(20261218);
    for (int run = 0; run < 20000; ++run) {
        const std::string old = randomKeyFile(random);
        const bool newFile = old.empty() && random() % 2 == 0;
        const std::vector<KeyEdit> edits = randomEdits(random);
        const std::string edited = editInChunks(old, newFile, edits, std::size_t{1} << random() % 8,
                                                static_cast<std::uint32_t>(random()));
        const std::string breach = editRuleBreach(old, newFile, edits, edited);
        ASSERT_EQ(breach, "") << "run " << run << ", file of " << old.size() << " bytes:\n"
                              << testing::PrintToString(old) << "\nedited:\n"
                              << testing::PrintToString(edited);
    }
}

// The rule's check itself fails on what the rule forbids.
TEST(KeyFileEditProperty, TheCheckCatchesWhatTheRuleForbids) {
    const std::vector<KeyEdit> clutch = {{2, 17}};
    const struct {
        const char *name;
        std::string old, edited;
    } breaches[] = {
        {"a note dropped", "Clutch=16 ; Shift\n", "Clutch=17\n"},
        {"the whole line rewritten", "Clutch = 16\n", "Clutch=17\n"},
        {"a line added where one sets the key", "Clutch=16\n", "Clutch=16\nClutch=17\n"},
        {"added past the 0x1A", "FirstGear=49\x1a", "FirstGear=49\x1a\r\nClutch=17\r\n"},
        {"added with a line end unlike the file's", "[Keys]\n", "[Keys]\nClutch=17\r\n"},
        {"the BOM moved", "\xEF\xBB\xBF", "Clutch=17\r\n\xEF\xBB\xBF"},
        {"a hex code half replaced", "Clutch=0x10\n", "Clutch=17x10\n"},
        {"the asked key not as asked", "Clutch=16\n", "Clutch=18\n"},
    };
    for (const auto &b : breaches)
        EXPECT_NE(editRuleBreach(b.old, false, clutch, b.edited), "") << b.name;
}

} // namespace
