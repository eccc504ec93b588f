// The key file doctor: each line's explanation states what the reader did,
// the warnings name what a player must fix, and the verdict gives the status.
#include "config/key_file.h"
#include "key_file_reading.h"
#include "tools/keys_doctor/binding_warnings.h"
#include "tools/keys_doctor/key_file_doctor.h"
#include "tools/keys_doctor/virtual_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Explained {
    std::map<std::uint64_t, std::string> lines; // line number: the whole output line
    std::vector<std::string> warnings;
    std::string text;
    int status = -1;
};

// The doctor's output, each line's explanation and each warning joined with
// the lines it wraps onto. Every line shown unless `folded`.
Explained explain(const std::string &content, bool folded = false,
                  const std::string &fileName = "") {
    std::istringstream in(content);
    std::ostringstream out;
    KeyFileVerdict verdict;
    std::string error;
    Explained result;
    DoctorOptions options;
    options.all = !folded;
    options.fileName = fileName;
    EXPECT_TRUE(explainKeyFile(in, out, "", verdict, error, options)) << error;
    result.text = out.str();
    result.status = verdictStatus(verdict);
    std::istringstream text(result.text);
    std::string *last = nullptr;
    for (std::string line; std::getline(text, line);) {
        EXPECT_LE(line.size(), 100u) << line;
        if (last != nullptr && line.rfind("  ", 0) == 0) {
            const std::size_t words = line.find_first_not_of(' ');
            // The explanation below its line, or a wrapped line's words.
            *last += (line.compare(words, 4, "->  ") == 0 ? "  " : " ") + line.substr(words);
            continue;
        }
        last = nullptr;
        if (line.rfind("line ", 0) == 0) {
            last = &result.lines[std::stoull(line.substr(5))];
            *last = line;
        } else if (line.rfind("warning: ", 0) == 0) {
            result.warnings.push_back(line);
            last = &result.warnings.back();
        }
    }
    return result;
}

bool contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The explanation of a line: what follows the shown text.
std::string effect(const Explained &explained, std::uint64_t line) {
    const auto found = explained.lines.find(line);
    if (found == explained.lines.end()) return "(no such line)";
    const std::size_t arrow = found->second.find("  ->  ");
    return arrow == std::string::npos ? found->second : found->second.substr(arrow + 6);
}

TEST(KeysDoctor, ExplainsEachLineOfTheWorkedExample) {
    const Explained explained = explain(fileText(KORVANE_TESTS_DIR "/keyfiles/worked_example.ini"));
    ASSERT_EQ(explained.lines.size(), 11u) << explained.text;
    const struct {
        std::uint64_t line;
        std::vector<std::string> facts;
        std::vector<std::string> absent;
    } expected[] = {
        {1, {"no key name", "no effect"}, {"sets"}},
        {2, {"sets Clutch to 16", "Shift", "overrides", "line 11"}, {}},
        {3, {"sets FirstGear to 49", "\"1\""}, {"overrides"}},
        {4, {"sets SecondGear to 50", "overrides", "line 10"}, {}},
        {5, {"sets ThirdGear to 0", "\"x\""}, {"overrides"}},
        {6, {"sets FourthGear to 52", "ignored"}, {"overrides"}},
        {7, {"UpShift", "\"up\"", "not begin with a number", "no effect"}, {"sets"}},
        {8, {"empty", "no effect"}, {"sets"}},
        {9, {"\"clutch\"", "case-sensitive", "no effect"}, {"sets"}},
        {10, {"sets SecondGear to 98", "Num 2"}, {"overrides"}},
        {11, {"sets Clutch to 51", "also names FirstGear", "first"}, {"overrides"}},
    };
    for (const auto &line : expected) {
        const std::string said = effect(explained, line.line);
        for (const std::string &fact : line.facts)
            EXPECT_TRUE(contains(said, fact)) << line.line << ": " << said;
        for (const std::string &fact : line.absent)
            EXPECT_FALSE(contains(said, fact)) << line.line << ": " << said;
    }
    // The bindings block gives what the reader gives.
    for (const char *binding :
         {"Clutch=51 ", "FirstGear=49 ", "SecondGear=98 ", "ThirdGear=0 ", "FourthGear=52 "})
        EXPECT_TRUE(contains(explained.text, std::string("\n  ") + binding)) << binding;
    EXPECT_EQ(explained.status, 1);
    ASSERT_EQ(explained.warnings.size(), 3u) << explained.text;
    EXPECT_TRUE(contains(explained.warnings[0], "line 5") &&
                contains(explained.warnings[0], "0x33 is 51"));
    EXPECT_TRUE(contains(explained.warnings[1], "line 11 names Clutch and FirstGear") &&
                contains(explained.warnings[1], "takes only Clutch"));
    EXPECT_TRUE(contains(explained.warnings[2], "ThirdGear is unbound"));
}

TEST(KeysDoctor, PassesTheShippedSample) {
    const Explained explained = explain(fileText(KORVANE_SOURCE_DIR "/dist/Korvaneconfig.ini"));
    EXPECT_EQ(explained.status, 0) << explained.text;
    EXPECT_TRUE(explained.warnings.empty());
}

// The sample's notes must bind nothing: exactly its five key lines name a
// key, and each of them is the one in force.
TEST(KeysDoctor, OnlyTheSampleKeyLinesNameAKey) {
    std::vector<KeyLineReport> reports;
    KeyFileScan scan;
    collectLineReports(scan, reports);
    KeyBindings bindings;
    const std::string content = fileText(KORVANE_SOURCE_DIR "/dist/Korvaneconfig.ini");
    scanKeyFileBytes(scan, bindings, content.data(), content.size());
    finishKeyFile(scan, bindings);
    std::vector<KeyLineReport> named;
    for (const KeyLineReport &report : reports)
        if (report.bindingIndex < keyNameCount) named.push_back(report);
    // Clutch, then the gears in the key table's order.
    std::vector<std::size_t> usedKeys;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (keyNames[i].role != KeyRole::UnusedShift) usedKeys.push_back(i);
    ASSERT_EQ(named.size(), usedKeys.size());
    const std::int32_t codes[] = {16, 49, 50, 51, 52};
    ASSERT_EQ(named.size(), std::size(codes));
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(named[i].bindingIndex, usedKeys[i]) << "line " << named[i].number;
        EXPECT_EQ(named[i].outcome, KeyLineReport::Value::Number);
        EXPECT_EQ(named[i].value, codes[i]);
    }
}

// Whether one of the warnings holds every one of `parts`.
bool warnsOf(const Explained &explained, const std::vector<std::string> &parts) {
    for (const std::string &warning : explained.warnings) {
        bool all = true;
        for (const std::string &part : parts) all = all && contains(warning, part);
        if (all) return true;
    }
    return false;
}

const char *const goodKeys =
    "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n";

TEST(KeysDoctor, WarnsOfWhatAPlayerMustFix) {
    const struct {
        const char *name;
        std::string file;
        std::vector<std::string> warning; // all in one warning; empty: no warning at all
    } cases[] = {
        {"good", goodKeys, {}},
        {"good, CR LF",
         "Clutch=16\r\nFirstGear=49\r\nSecondGear=50\r\nThirdGear=51\r\nFourthGear=52\r\n",
         {}},
        {"clutch unbound",
         "FirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n",
         {"Clutch is unbound", "no gear can ever be selected"}},
        {"a gear unbound",
         "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\n",
         {"FourthGear is unbound"}},
        {"two gears on one code",
         std::string(goodKeys) + "ThirdGear=49\n",
         {"FirstGear and ThirdGear are both 49", "third gear can never be selected"}},
        {"clutch on a gear's code",
         std::string(goodKeys) + "Clutch=50\n",
         {"Clutch and SecondGear are both 50", "third gear and fourth gear can never be selected"}},
        {"clutch on W",
         std::string(goodKeys) + "Clutch=87\n",
         {"Clutch is 87 (\"W\")", "accelerate"}},
        {"gear on the Right arrow",
         std::string(goodKeys) + "SecondGear=39\n",
         {"SecondGear is 39 (Right arrow)", "switches the gearbox off and on"}},
        {"code above 254",
         std::string(goodKeys) + "FourthGear=300\n",
         {"FourthGear is 300", "1 to 254"}},
        {"negative code", std::string(goodKeys) + "Clutch=-16\n", {"Clutch is -16", "1 to 254"}},
        {"hexadecimal", std::string(goodKeys) + "ThirdGear=0x33\n", {"line 6", "0x33 is 51"}},
        {"a comment that binds",
         std::string(goodKeys) + "; FirstGear=48 was the old one\n",
         {"line 6 looks like a comment", "FirstGear"}},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "C\0l\0u\0t\0c\0h\0=\0"
                     "1\0"
                     "6\0\n\0",
                     22),
         {"UTF-16"}},
        {"UTF-16 without a byte-order mark",
         std::string("C\0l\0u\0t\0c\0h\0=\0"
                     "1\0"
                     "6\0\n\0",
                     20),
         {"UTF-16"}},
    };
    for (const auto &c : cases) {
        const Explained explained = explain(c.file);
        if (c.warning.empty()) {
            EXPECT_TRUE(explained.warnings.empty()) << c.name << "\n" << explained.text;
            EXPECT_EQ(explained.status, 0) << c.name;
            continue;
        }
        EXPECT_EQ(explained.status, 1) << c.name;
        EXPECT_TRUE(warnsOf(explained, c.warning)) << c.name << "\n" << explained.text;
    }
}

// The mistakes players make, each a warning that names the line and the cure.
TEST(KeysDoctor, CatchesThePlayersMistakes) {
    const std::string gears = "FirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n";
    const struct {
        const char *name;
        std::string file;
        std::string fileName;
        std::vector<std::string> warning; // all in one warning
    } cases[] = {
        {"Explorer's hidden .txt",
         goodKeys,
         "Korvaneconfig.ini.txt",
         {"reads only Korvaneconfig.ini", "folder of the game's executable",
          "never reads Korvaneconfig.ini.txt", "File name extensions"}},
        {"twice .ini", goodKeys, "Korvaneconfig.ini.ini", {"never reads Korvaneconfig.ini.ini"}},
        {"a copy's name", goodKeys, "Korvaneconfig (2).ini", {"never reads Korvaneconfig (2).ini"}},
        {"digits for the digit keys",
         "Clutch=16\nFirstGear=1\nSecondGear=2\nThirdGear=3\n"
         "FourthGear=4\n",
         "",
         {"line 2: FirstGear is 1, the left mouse button; the 1 key on the top row is 49"}},
        {"Ctrl+Break",
         "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=3\nFourthGear=52\n",
         "",
         {"line 4: ThirdGear is 3, Ctrl+Break; the 3 key on the top row is 51"}},
        {"scan codes",
         "Clutch=42\nFirstGear=2\nSecondGear=3\nThirdGear=4\nFourthGear=5\n",
         "",
         {"line 2: FirstGear is 2, the right mouse button", "scan code"}},
        {"a value a 0x1A cut",
         "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\n"
         "FourthGear=5\x1a"
         "2\n",
         "",
         {"line 5", "0x1A byte cuts FourthGear's value to 5", "Delete that byte"}},
        {"lines past a 0x1A",
         std::string("\x1a\n") + goodKeys,
         "",
         {"lines 2-6 name Clutch, FirstGear, SecondGear, ThirdGear and FourthGear",
          "never reaches them", "the 0x1A byte on line 1"}},
        {"AutoClutch",
         "AutoClutch=0\n" + gears,
         "",
         {"line 1 sets Clutch to 0", "inside \"AutoClutch\""}},
        {"NoClutch", "NoClutch=1\n" + gears, "", {"line 1 sets Clutch to 1", "\"NoClutch\""}},
        {"ClutchKey", "ClutchKey=16\n" + gears, "", {"line 1 sets Clutch to 16", "\"ClutchKey\""}},
        {"two names",
         "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\n"
         "FourthGear=52 ; not FirstGear\n",
         "",
         {"line 5 names FirstGear and FourthGear", "takes only FirstGear", "sets FirstGear to 52"}},
        {"Shift", "Clutch = Shift\n" + gears, "", {"line 1", "Shift is 16", "Write Clutch=16"}},
        {"LShift", "Clutch=LShift\n" + gears, "", {"LShift is 160"}},
        {"VK_SHIFT", "Clutch=VK_SHIFT ; the clutch\n" + gears, "", {"VK_SHIFT is 16"}},
        {"F4", std::string(goodKeys) + "FourthGear=F4\n", "", {"line 6", "F4 is 115"}},
        {"Q", "Clutch=Q\n" + gears, "", {"Q is 81"}},
        {"NUMPAD3",
         std::string("Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=NUMPAD3\n") +
             "FourthGear=52\n",
         "",
         {"NUMPAD3 is 99", "Write ThirdGear=99"}},
    };
    for (const auto &c : cases) {
        const Explained explained = explain(c.file, false, c.fileName);
        EXPECT_EQ(explained.status, 1) << c.name;
        EXPECT_TRUE(warnsOf(explained, c.warning)) << c.name << "\n" << explained.text;
    }
}

// An empty file, or one with no key line, is said to be so once, not as five unbound keys.
TEST(KeysDoctor, SaysOnceThatAFileBindsNothing) {
    const struct {
        std::string file;
        const char *says;
    } cases[] = {
        {"", "the file is empty"},
        {"[Keys]\n; hold the clutch\nclutch=16\n", "no line of the file names a key"},
    };
    for (const auto &c : cases) {
        const Explained explained = explain(c.file);
        EXPECT_EQ(explained.status, 1);
        ASSERT_EQ(explained.warnings.size(), 1u) << explained.text;
        EXPECT_TRUE(contains(explained.warnings[0], c.says)) << explained.warnings[0];
        EXPECT_TRUE(contains(explained.warnings[0], "korvane-keys bind"));
    }
}

TEST(KeysDoctor, ARightNameInAnyCaseIsNotWarnedOf) {
    for (const char *name : {"Korvaneconfig.ini", "korvaneconfig.INI"})
        EXPECT_EQ(explain(goodKeys, false, name).status, 0) << name;
}

// Lines that name no key are folded into one, and no line is wider than 100
// columns however long the file's lines are (explain checks every line).
TEST(KeysDoctor, KeepsTheOutputShort) {
    const std::string file = "[Keys]\n; one\n; two\n" + std::string(goodKeys) + "\n; " +
                             std::string(300, 'x') + "\nFourthGear=52 ; " + std::string(200, 'y') +
                             "\n";
    const Explained folded = explain(file, true);
    EXPECT_TRUE(contains(folded.text, "\nlines 1-3, 9-10: no key name, no effect\n"))
        << folded.text;
    EXPECT_EQ(folded.lines.count(1), 0u);
    EXPECT_EQ(folded.lines.size(), 6u); // the five key lines and the last one
    EXPECT_TRUE(contains(effect(folded, 11), "sets FourthGear to 52")) << folded.text;
    const Explained all = explain(file, false);
    EXPECT_EQ(all.lines.size(), 11u);
    EXPECT_TRUE(contains(effect(all, 2), "no key name: no effect"));
    EXPECT_EQ(all.status, 0);
}

// A name far into a long line lies past the bytes the doctor keeps: the
// binding is explained, and no word around the name is guessed at.
TEST(KeysDoctor, ANameFarIntoALongLine) {
    const Explained explained = explain("=16 " + std::string(300, 'x') +
                                        "Clutch\nFirstGear=49\nSecondGear=50\n"
                                        "ThirdGear=51\nFourthGear=52\n");
    EXPECT_TRUE(contains(effect(explained, 1), "sets Clutch to 16")) << explained.text;
    EXPECT_EQ(explained.status, 0) << explained.text;
}

TEST(KeysDoctor, HarmlessOddsAreNotWarnedOf) {
    const std::string cases[] = {
        std::string(goodKeys) + "UpShift=300\nDownShift=0x10\n",  // read, but nothing uses them
        std::string(goodKeys) + "ThirdGear=0x33\nThirdGear=51\n", // overridden by a good line
        std::string("\xEF\xBB\xBF") + goodKeys,                   // a UTF-8 byte-order mark
        std::string(goodKeys) + "; hold the clutch, then a gear key\nclutch=17\n",
    };
    for (const std::string &file : cases) {
        const Explained explained = explain(file);
        EXPECT_EQ(explained.status, 0) << explained.text;
    }
}

TEST(KeysDoctor, LinesPastA0x1AAreNotRead) {
    const Explained midLine = explain(std::string(goodKeys) + "Third\x1aGear=40\nClutch=17\n");
    EXPECT_TRUE(contains(effect(midLine, 6), "0x1A")) << midLine.text;
    EXPECT_TRUE(contains(effect(midLine, 7), "not read")) << midLine.text;
    EXPECT_TRUE(contains(effect(midLine, 7), "line 6")) << midLine.text;
    EXPECT_TRUE(contains(effect(midLine, 7), "Clutch")) << midLine.text;
    EXPECT_EQ(midLine.lines.size(), 7u);

    const Explained atStart = explain(std::string(goodKeys) + "\x1a"
                                                              "Clutch=17\nFirstGear=2");
    EXPECT_TRUE(contains(effect(atStart, 6), "ends the file")) << atStart.text;
    EXPECT_TRUE(contains(effect(atStart, 7), "not read")) << atStart.text;
    EXPECT_EQ(atStart.lines.size(), 7u);
    // The five lines before it bind everything, but lines 7 and 8 are lost.
    ASSERT_EQ(atStart.warnings.size(), 1u) << atStart.text;
    EXPECT_TRUE(contains(atStart.warnings[0], "lines 6-7 name Clutch and FirstGear, but the "
                                              "reader never reaches them: the 0x1A byte on line 6"))
        << atStart.warnings[0];
}

TEST(KeysDoctor, ValuesThatChangeNothing) {
    const struct {
        const char *line;
        const char *why;
    } cases[] = {
        {"Clutch=", "empty"},
        {"Clutch=   ", "only spaces"},
        {"Clutch=up", "\"up\" does not begin with a number"},
        {"Clutch 16", "no \"=\""},
        {"Clutch=99999999999", "outside -2147483648 to 2147483647"},
        {"Clutch=- 5", "does not begin with a number"},
    };
    for (const auto &c : cases) {
        const Explained explained = explain(std::string(c.line) + "\n");
        EXPECT_TRUE(contains(effect(explained, 1), c.why))
            << c.line << ": " << effect(explained, 1);
        EXPECT_TRUE(contains(effect(explained, 1), "no effect")) << c.line;
    }
}

TEST(KeysDoctor, NamesVirtualKeys) {
    const struct {
        std::int32_t code;
        const char *name;
    } cases[] = {
        {0, "no key"},          {16, "Shift"},           {17, "Ctrl"},
        {39, "Right arrow"},    {48, "\"0\""},           {49, "\"1\""},
        {57, "\"9\""},          {65, "\"A\""},           {87, "\"W\""},
        {90, "\"Z\""},          {96, "Num 0"},           {105, "Num 9"},
        {0x70, "F1"},           {0x7B, "F12"},           {0x87, "F24"},
        {0xA0, "Left Shift"},   {0x3A, "unassigned"},    {0x07, "reserved"},
        {0xE9, "OEM specific"}, {254, "OEM Clear"},      {255, "not a key code"},
        {-1, "not a key code"}, {256, "not a key code"},
    };
    for (const auto &c : cases) EXPECT_EQ(virtualKeyName(c.code), c.name) << c.code;
    EXPECT_EQ(keyCodeText(16), "16 (Shift)");
}

TEST(KeysDoctor, CountsBindingWarnings) {
    KeyBindings bindings;
    EXPECT_EQ(bindingWarnings(bindings).size(), 5u); // each of the five keys unbound
    EXPECT_FALSE(clutchAndGearsBound(bindings));
    bindings = {0, 0, 16, 49, 49, 49, 52};
    const std::vector<std::string> shared = bindingWarnings(bindings);
    ASSERT_EQ(shared.size(), 2u); // the second and third gear, each against the one before
    EXPECT_TRUE(contains(shared[0], "FirstGear and SecondGear"));
    EXPECT_TRUE(contains(shared[1], "SecondGear and ThirdGear"));
    EXPECT_TRUE(clutchAndGearsBound(bindings));
}

} // namespace
