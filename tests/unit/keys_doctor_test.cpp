// The key file doctor: each line's explanation states what the reader did,
// the warnings name what a player must fix, and the verdict gives the status.
#include "config/key_file.h"
#include "key_file_reading.h"
#include "tools/console/console_text.h"
#include "tools/doctor/findings.h"
#include "tools/doctor/key_file_doctor.h"
#include "tools/doctor/mend_plan.h"
#include "tools/key_file/shell_quote.h"
#include "tools/key_file/virtual_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What explain() makes of one run: the report taken apart for checks on a single line or warning,
// and the same report whole in text, for checks on layout and for failure messages.
struct Explained {
    // Holds just the lines reported one by one as "line N". A folded range begins with "lines" and
    // gets no entry here, which the tests of folding rely on.
    std::map<std::uint64_t, std::string> lines; // line number: the whole output line
    std::vector<std::string> warnings;
    std::string text;
    int status = -1;
};

// The doctor's output, each line's explanation and each
// warning joined with the lines it wraps onto; no line wider than
// `columns`. Every line shown unless `folded`.
Explained explain(const std::string &content, bool folded = false, const std::string &path = "",
                  std::size_t columns = 80) {
    std::istringstream in(content);
    std::ostringstream out;
    KeyFileVerdict verdict;
    Explained result;
    DoctorOptions options;
    options.all = !folded;
    options.path = path;
    options.columns = columns;
    const Failure outcome = explainKeyFile(in, out, "", verdict, options);
    EXPECT_FALSE(outcome) << failureMessage(outcome);
    result.text = out.str();
    result.status = verdictStatus(verdict);
    std::istringstream text(result.text);
    std::string *last = nullptr;
    for (std::string line; std::getline(text, line);) {
        EXPECT_LE(textColumns(line), options.columns) << line;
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
    // The arrow with its spaces is 6 characters long, hence the 6 skipped below. A line without an
    // arrow is returned whole.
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
        {6, {"sets FourthGear to 52"}, {"overrides", "ignored"}},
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
    // The notes after the numbers, said once for all such lines, since the file is not OK.
    EXPECT_TRUE(
        contains(explained.text, "\nThe text after the number is ignored on lines 6, 11.\n"))
        << explained.text;
    // The bindings block gives what the reader gives.
    for (const char *binding :
         {"Clutch=51 ", "FirstGear=49 ", "SecondGear=98 ", "ThirdGear=0 ", "FourthGear=52 "})
        EXPECT_TRUE(contains(explained.text, std::string("\n  ") + binding)) << binding;
    // Each of the eleven lines is explained, yet the file still fails: the three warnings below
    // make the status 1.
    EXPECT_EQ(explained.status, 1);
    // ASSERT and not EXPECT, because the checks below index warnings 0 to 2. Their order is fixed:
    // the lines in file order, 5 then 11, and the unbound key last.
    ASSERT_EQ(explained.warnings.size(), 3u) << explained.text;
    EXPECT_TRUE(contains(explained.warnings[0], "line 5") &&
                contains(explained.warnings[0], "0x33 is 51"));
    EXPECT_TRUE(contains(explained.warnings[1], "line 11 names Clutch and FirstGear") &&
                contains(explained.warnings[1], "takes only Clutch"));
    EXPECT_TRUE(contains(explained.warnings[2], "ThirdGear is unbound"));
}

TEST(KeysDoctor, PassesTheShippedSample) {
    // No path is passed, so the file's name is not judged here, just its contents. The directory
    // macro must expand to a string literal, since it is joined to the literal after it.
    const Explained explained = explain(fileText(KORVANE_SOURCE_DIR "/dist/Korvaneconfig.ini"));
    EXPECT_EQ(explained.status, 0) << explained.text;
    EXPECT_TRUE(explained.warnings.empty());
}

// The sample's notes must bind nothing: exactly its five key lines name a
// key, and each of them is the one in force.
TEST(KeysDoctor, OnlyTheSampleKeyLinesNameAKey) {
    // These reports come straight from the key file reader, not from the doctor's text, so the
    // test does not depend on any wording.
    std::vector<KeyLineReport> reports;
    KeyFileScan scan;
    // Collecting is set up before the first byte is scanned, and the reports are read after
    // finishKeyFile has closed the scan. Keep that order, with the same scan object in all three
    // calls.
    collectLineReports(scan, reports);
    KeyBindings bindings;
    const std::string content = fileText(KORVANE_SOURCE_DIR "/dist/Korvaneconfig.ini");
    scanKeyFileBytes(scan, bindings, content.data(), content.size());
    finishKeyFile(scan, bindings);
    // A bindingIndex below keyNameCount is an index into keyNames; a report with any other value
    // names no key and is left out.
    std::vector<KeyLineReport> named;
    for (const KeyLineReport &report : reports)
        if (report.bindingIndex < keyNameCount) named.push_back(report);
    // Clutch, then the gears in the key table's order.
    std::vector<std::size_t> usedKeys;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (usedByGearbox(keyNames[i])) usedKeys.push_back(i);
    // Equal sizes, together with the index check in the loop, prove that each used key is named
    // exactly once. With no second line for a key nothing can be overridden, so each line is the
    // one in force. A note that happened to hold a key's name would make named longer and fail
    // here.
    ASSERT_EQ(named.size(), usedKeys.size());
    // Shift for Clutch, then the top-row digits 1 to 4, in the same order as usedKeys.
    const std::int32_t codes[] = {16, 49, 50, 51, 52};
    // Guards codes[i] in the loop: if a used key is added to the table, this stops the test before
    // it reads past the array.
    ASSERT_EQ(named.size(), std::size(codes));
    for (std::size_t i = 0; i < named.size(); ++i) {
        EXPECT_EQ(named[i].bindingIndex, usedKeys[i]) << "line " << named[i].number;
        EXPECT_EQ(named[i].outcome, KeyLineReport::Value::Number);
        EXPECT_EQ(named[i].value, codes[i]);
    }
}

const char *const goodKeys =
    "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n";
const char *const gears = "FirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52\n";

// The findings as "Mistake@lines[keys]", in the order the report says them.
std::string describe(const Findings &findings) {
    // Then the binding problems' in the order of their kinds (NotAKey is
    // said as MouseButtonCode).
    static const char *const mistakes[] = {
        "MisnamedFile",  "Utf16",           "CommentSetsKey", "ZeroFromHex",     "NameInsideWord",
        "SeveralNames",  "MouseButtonCode", "KeyNameForCode", "ValueCutByCtrlZ", "NamesPastCtrlZ",
        "EmptyFile",     "NoKeyName",       "Unbound",        "NotAKeyCode",     "NotAKey",
        "AccelerateKey", "SwitchKey",       "SharedCode",
    };
    static_assert(std::size(mistakes) == mistakeCount, "a name for each Mistake");
    std::string text;
    for (const Finding &finding : findings) {
        text += std::string(text.empty() ? "" : " ") + mistakes[static_cast<int>(finding.mistake)];
        if (finding.lines.count > 0) text += "@" + lineRanges(finding.lines);
        std::string keys;
        for (std::size_t i = 0; i < keyNameCount; ++i)
            if (finding.keys[i].concerned)
                keys += (keys.empty() ? "" : ",") + std::string(keyNames[i].name);
        if (!keys.empty()) text += "[" + keys + "]";
    }
    return text;
}

std::string findingsOf(const std::string &content, const std::string &path) {
    std::istringstream in(content);
    DoctorOptions options;
    options.path = path;
    Findings findings;
    const Failure outcome = findKeyFileMistakes(in, options, findings);
    EXPECT_FALSE(outcome) << failureMessage(outcome);
    return describe(findings);
}

// Every mistake the doctor knows, and the odd lines that are no mistake:
// the file's bytes and name, and what it finds, in the order it says them
// (the file, then the lines in their order, then the bindings).
TEST(KeysDoctor, FindsThePlayersMistakes) {
    const std::string good = goodKeys;
    const struct {
        const char *name;
        std::string file;
        const char *path;
        const char *found;
    } cases[] = {
        {"good", good, "Korvaneconfig.ini", ""},
        {"good, CR LF",
         "Clutch=16\r\nFirstGear=49\r\nSecondGear=50\r\nThirdGear=51\r\nFourthGear=52\r\n", "", ""},
        {"the right name in any case", good, "Games/korvaneconfig.INI", ""},
        {"unused keys set oddly", good + "UpShift=300\nDownShift=0x10\n", "", ""},
        {"a hex value overridden", good + "ThirdGear=0x33\nThirdGear=51\n", "", ""},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + good, "", ""},
        {"a name in the wrong case, in a note", good + "; hold the clutch\nclutch=17\n", "", ""},
        {"Explorer's hidden .txt", good, "Korvaneconfig.ini.txt", "MisnamedFile"},
        {"a copy's name", good, "C:\\Games\\Korvaneconfig (2).ini", "MisnamedFile"},
        {"UTF-16, said alone",
         std::string("\xFF\xFE"
                     "C\0l\0u\0t\0c\0h\0=\0"
                     "1\0"
                     "6\0\n\0",
                     22),
         "", "Utf16"},
        {"UTF-16 without a byte-order mark",
         std::string("C\0l\0u\0t\0c\0h\0=\0"
                     "1\0"
                     "6\0\n\0",
                     20),
         "", "Utf16"},
        {"empty", "", "", "EmptyFile"},
        {"no key line", "[Keys]\n; hold the clutch\nclutch=16\n", "", "NoKeyName"},
        {"clutch unbound", gears, "", "Unbound[Clutch]"},
        {"two gears unbound", "Clutch=16\nFirstGear=49\nSecondGear=50\n", "",
         "Unbound[ThirdGear,FourthGear]"},
        {"two gears on one code", good + "ThirdGear=49\n", "", "SharedCode[ThirdGear]"},
        {"clutch on a gear's code", good + "Clutch=50\n", "", "SharedCode[SecondGear]"},
        // One key to Windows: a side's key and its generic key.
        {"the clutch on Shift, a gear on Left Shift", good + "FourthGear=160\n", "",
         "SharedCode[FourthGear]"},
        {"the clutch on Right Ctrl, a gear on Ctrl", good + "Clutch=163\nFirstGear=17\n", "",
         "SharedCode[FirstGear]"},
        {"the two Shifts are two keys", good + "Clutch=160\nFourthGear=161\n", "", ""},
        {"three keys on one code",
         "Clutch=16\nFirstGear=49\nSecondGear=49\nThirdGear=49\nFourthGear=52\n", "",
         "SharedCode[SecondGear,ThirdGear]"},
        {"clutch on W", good + "Clutch=87\n", "", "AccelerateKey[Clutch]"},
        {"a gear on the Right arrow", good + "SecondGear=39\n", "", "SwitchKey[SecondGear]"},
        {"codes no key has", good + "FourthGear=300\nClutch=-16\n", "",
         "NotAKeyCode[Clutch,FourthGear]"},
        {"hexadecimal", good + "ThirdGear=0x33\n", "",
         "ZeroFromHex@6[ThirdGear] Unbound[ThirdGear]"},
        {"a note that binds", good + "; FirstGear=48 was the old one\n", "",
         "CommentSetsKey@6[FirstGear]"},
        {"digits for the digit keys",
         "Clutch=16\nFirstGear=1\nSecondGear=2\nThirdGear=3\nFourthGear=4\n", "",
         "MouseButtonCode@2-5[FirstGear,SecondGear,ThirdGear,FourthGear]"},
        {"scan codes", "Clutch=42\nFirstGear=2\nSecondGear=3\nThirdGear=4\nFourthGear=5\n", "",
         "MouseButtonCode@2-5[FirstGear,SecondGear,ThirdGear,FourthGear]"},
        {"a value a 0x1A cut",
         "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=5\x1a"
         "2\n",
         "", "ValueCutByCtrlZ@5[FourthGear]"},
        {"lines past a 0x1A", "\x1a\n" + good, "",
         "NamesPastCtrlZ@2-6[Clutch,FirstGear,SecondGear,ThirdGear,FourthGear] NoKeyName"},
        {"the rest of a line a 0x1A cut",
         "Clutch=16\x1a"
         "FirstGear=49\n"
         "SecondGear=50\n",
         "",
         "ValueCutByCtrlZ@1[Clutch] NamesPastCtrlZ@1-2[FirstGear,SecondGear] "
         "Unbound[FirstGear,SecondGear,ThirdGear,FourthGear]"},
        {"AutoClutch", "AutoClutch=0\n" + std::string(gears), "",
         "NameInsideWord@1[Clutch] Unbound[Clutch]"},
        {"NoClutch", "NoClutch=1\n" + std::string(gears), "",
         "NameInsideWord@1[Clutch] MouseButtonCode@1[Clutch]"},
        {"ClutchKey", "ClutchKey=16\n" + std::string(gears), "", "NameInsideWord@1[Clutch]"},
        {"two names",
         "Clutch=16\nFirstGear=49\nSecondGear=50\nThirdGear=51\nFourthGear=52 ; not FirstGear\n",
         "", "SeveralNames@5[FirstGear] Unbound[FourthGear]"},
        {"a key's name", "Clutch = Shift\n" + std::string(gears), "",
         "KeyNameForCode@1[Clutch] Unbound[Clutch]"},
        {"a key's name after a good line", good + "FourthGear=F4\n", "",
         "KeyNameForCode@6[FourthGear]"},
        {"keys' names on two lines",
         "Clutch=VK_SHIFT ; the "
         "clutch\nFirstGear=NUMPAD1\nSecondGear=50\nThirdGear=51\nFourthGear=52\n",
         "", "KeyNameForCode@1-2[Clutch,FirstGear] Unbound[Clutch,FirstGear]"},
        {"a key's name that is overridden later", "Clutch=Shift\n" + good, "", ""},
        {"lines said in their order, then the bindings",
         "SecondGear=50\nThirdGear=1\nFourthGear=52\nAutoClutch=16\nClutch=Q\nSecondGear=0x32\n",
         "",
         "MouseButtonCode@2[ThirdGear] NameInsideWord@4[Clutch] KeyNameForCode@5[Clutch] "
         "ZeroFromHex@6[SecondGear] Unbound[FirstGear,SecondGear]"},
    };
    for (const auto &c : cases) EXPECT_EQ(findingsOf(c.file, c.path), c.found) << c.name;
}

// What players read: the lines that tried, the two unused keys only when
// named, one UTF-16 warning with the way out, and one block of commands
// that mend, each on a line of its own with the path as the shell takes it
// back: set for what it can mend without a refusal, bind for the rest, and
// none for a file that must be renamed or saved again first.
TEST(KeysDoctor, SaysWhatAPlayerNeeds) {
    const struct {
        const char *name;
        std::string file;
        const char *path;
        std::vector<std::string> said;
        std::vector<std::string> unsaid;
    } cases[] = {
        {"a line that tried",
         "Clutch = Shift\n" + std::string(gears),
         "",
         {"\n  Clutch=0        no key, line 1 tried Shift, a key's name; Shift is 16\n",
          "Write Clutch=16 there.\n",
          "\nTo mend it:\nkorvane-keys set Korvaneconfig.ini Clutch=Shift\n"},
         {"korvane-keys bind"}},
        {"a line that tried after one that set",
         std::string(goodKeys) + "Clutch=\n",
         "",
         {"\n  Clutch=16       Shift, from line 1; line 6 tried an empty value\n"},
         {}},
        {"a side's key and its generic key",
         std::string(goodKeys) + "FourthGear=160\n",
         "",
         {"warning: Clutch is 16 (Shift) and FourthGear is 160 (Left Shift), and to Windows, "
          "Shift is down while Left Shift is: holding the clutch alone selects fourth gear.\n"},
         {"are both"}},
        {"the unused keys, unnamed", goodKeys, "", {}, {"UpShift", "DownShift"}},
        {"the unused keys, named",
         std::string(goodKeys) + "UpShift=5\n",
         "",
         {"\n  UpShift=5       X1 mouse button, from line 6; read but unused\n"},
         {"DownShift"}},
        {"UTF-16",
         std::string("\xFF\xFE"
                     "C\0l\0u\0t\0c\0h\0=\0"
                     "1\0"
                     "6\0\n\0",
                     22),
         "",
         {"File, Save As, Encoding UTF-8 or ANSI", "Not OK: 1 warning above.",
          "  Clutch=0        no key\n"},
         {"unbound", "line 1", "no line sets it", "korvane-keys"}},
        {"digits, mended by set",
         "Clutch=16\nFirstGear=1\nSecondGear=2\nThirdGear=3\nFourthGear=4\n",
         "Korvaneconfig.ini",
         {"\nTo mend it:\nkorvane-keys set Korvaneconfig.ini FirstGear=1 SecondGear=2 ThirdGear=3 "
          "FourthGear=4\n"},
         {"korvane-keys bind"}},
        {"two gears that set would put on one key, left to bind",
         "Clutch=16\nFirstGear=1\nSecondGear=2\nThirdGear=3\nFourthGear=3\n",
         "Korvaneconfig.ini",
         {"\nTo mend it:\nkorvane-keys set Korvaneconfig.ini FirstGear=1 SecondGear=2\n"
          "Then, to choose the other keys by pressing them:\nkorvane-keys bind "
          "Korvaneconfig.ini\n"},
         {"SecondGear=2 ThirdGear"}},
        {"a key name that is the accelerate key, left to bind",
         "Clutch = W\n" + std::string(gears),
         "Korvaneconfig.ini",
         {"\nTo mend it, choose the keys by pressing them:\nkorvane-keys bind Korvaneconfig.ini\n"},
         {"korvane-keys set"}},
        {"a line that tries after the one in force, left to bind",
         "FirstGear=1\nFirstGear=Shift\nClutch=17\nSecondGear=50\nThirdGear=51\nFourthGear=52\n",
         "Korvaneconfig.ini",
         {"korvane-keys bind Korvaneconfig.ini\n"},
         {"korvane-keys set"}},
        {"a path that no quoting keeps whole: the file's name, in its folder",
         gears,
         "a\tb/Korvaneconfig.ini",
         {"To mend it, in the folder that holds the file, choose the keys by pressing them:\n"
          "korvane-keys bind Korvaneconfig.ini\n"},
         {}},
        {"a folder with a space, mended by bind",
         gears,
         "My Games/Korvaneconfig.ini",
         {"korvane-keys bind 'My Games/Korvaneconfig.ini'\n"},
         {}},
        {"a misnamed file",
         goodKeys,
         "Korvaneconfig.ini.txt",
         {"warning: the plugin never reads Korvaneconfig.ini.txt: it reads only Korvaneconfig.ini"},
         {"korvane-keys set", "korvane-keys bind"}},
    };
    for (const auto &c : cases) {
        // So wide that no paragraph wraps.
        const std::string text = explain(c.file, true, c.path, 1000).text;
        for (const std::string &part : c.said)
            EXPECT_TRUE(contains(text, part)) << c.name << ": " << part << "\n" << text;
        for (const std::string &part : c.unsaid)
            EXPECT_FALSE(contains(text, part)) << c.name << ": " << part << "\n" << text;
    }
}

// A path in a command to copy: quoted only where it must be; on Windows so
// that cmd and PowerShell both take it unchanged; and left out where no
// quoting would keep it whole (empty).
TEST(KeysDoctor, QuotesPathsForTheShell) {
    const struct {
        // An empty expected string means that no quoting keeps the path whole. The Windows column
        // is empty for %, $ and curly quotes, while both columns are empty for a path with a line
        // break.
        const char *path, *posix, *windows;
    } cases[] = {
        {"Korvaneconfig.ini", "Korvaneconfig.ini", "Korvaneconfig.ini"},
        {"C:\\Games\\GTA V\\Korvaneconfig.ini", "'C:\\Games\\GTA V\\Korvaneconfig.ini'",
         "\"C:\\Games\\GTA V\\Korvaneconfig.ini\""},
        {"/home/ann/it's/Korvaneconfig.ini", "'/home/ann/it'\\''s/Korvaneconfig.ini'",
         "\"/home/ann/it's/Korvaneconfig.ini\""},
        {"R&D/Korvaneconfig.ini", "'R&D/Korvaneconfig.ini'", "\"R&D/Korvaneconfig.ini\""},
        {"@home/Korvaneconfig.ini", "@home/Korvaneconfig.ini", "\"@home/Korvaneconfig.ini\""},
        {"\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/Korvaneconfig.ini",
         "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/Korvaneconfig.ini",
         "\"\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B/Korvaneconfig.ini\""},
        {"C:\\100%\\Korvaneconfig.ini", "'C:\\100%\\Korvaneconfig.ini'", ""},
        {"C:\\$games\\Korvaneconfig.ini", "'C:\\$games\\Korvaneconfig.ini'", ""},
        {"C:\\\xE2\x80\x9Cx\xE2\x80\x9D\\Korvaneconfig.ini",
         "'C:\\\xE2\x80\x9Cx\xE2\x80\x9D\\Korvaneconfig.ini'", ""},
        {"a\nb/Korvaneconfig.ini", "", ""},
    };
    for (const auto &c : cases) {
        // Both functions run on whatever system builds the tests, so neither set of rules goes
        // unchecked. In the POSIX form an apostrophe closes the quotes, stands escaped and opens
        // them again: it's becomes 'it'\''s'.
        EXPECT_EQ(posixCommandQuoted(c.path), c.posix) << c.path;
        EXPECT_EQ(windowsCommandQuoted(c.path), c.windows) << c.path;
    }
}

// The commands that mend run as printed where the player reads them: in a
// POSIX shell the program as it was started; in cmd and PowerShell
// .\korvane-keys.exe (PowerShell runs nothing from the current folder
// without .\), after a pushd into its folder from elsewhere, with the file
// then by its whole path; under Wine from a Unix shell, wine and the program.
TEST(KeysDoctor, CommandsRunAsPrintedWhereThePlayerIs) {
    using From = ToolStart::From;
    const struct {
        const char *name;
        ToolStart start;
        const char *path;
        const char *block; // the mend block's commands
    } cases[] = {
        {"Linux, in its folder",
         {From::PosixShell, true, "/opt/k", "korvane-keys", "./korvane-keys"},
         "Korvaneconfig.ini",
         "./korvane-keys set Korvaneconfig.ini FirstGear=1\n"},
        {"Linux, by its path",
         {From::PosixShell, false, "/opt/my k", "korvane-keys", "/opt/my k/korvane-keys"},
         "Korvaneconfig.ini",
         "'/opt/my k/korvane-keys' set Korvaneconfig.ini FirstGear=1\n"},
        {"Linux, on PATH",
         {From::PosixShell, false, "/usr/bin", "korvane-keys", "korvane-keys"},
         "g/Korvaneconfig.ini",
         "korvane-keys set g/Korvaneconfig.ini FirstGear=1\n"},
        {"Wine from a Unix shell, in its folder",
         {From::UnixShellUnderWine, true, "Z:\\g", "korvane-keys.exe", "/g/korvane-keys.exe"},
         "Korvaneconfig.ini",
         "wine korvane-keys.exe set Korvaneconfig.ini FirstGear=1\n"},
        {"Wine from a Unix shell, elsewhere",
         {From::UnixShellUnderWine, false, "Z:\\my g", "korvane-keys.exe",
          "/my g/korvane-keys.exe"},
         "Korvaneconfig.ini",
         "wine '/my g/korvane-keys.exe' set Korvaneconfig.ini FirstGear=1\n"},
        {"cmd or PowerShell, in its folder",
         {From::WindowsShell, true, "C:\\Games\\GTA V", "korvane-keys.exe", ""},
         "Korvaneconfig.ini",
         ".\\korvane-keys.exe set Korvaneconfig.ini FirstGear=1\n"},
    };
    MendPlan plan;
    plan.set.push_back({3, 49, "1"});
    for (const auto &c : cases) {
        const std::string block = mendBlock(plan, c.path, 80, toolCommandFor(c.start));
        EXPECT_EQ(block, std::string("\nTo mend it:\n") + c.block) << c.name;
    }
    // From elsewhere on Windows: pushd first, quoted for both shells, and
    // the file by its whole path (here the test's own current folder).
    const ToolCommand elsewhere =
        toolCommandFor({From::WindowsShell, false, "C:\\Games\\GTA V", "korvane-keys.exe", ""});
    EXPECT_EQ(elsewhere.folderLine, "pushd \"C:\\Games\\GTA V\"");
    EXPECT_EQ(elsewhere.program, ".\\korvane-keys.exe");
    plan.bind = true;
    const std::string block = mendBlock(plan, "Korvaneconfig.ini", 80, elsewhere);
    const std::string whole = commandArgument(
        elsewhere, (std::filesystem::current_path() / "Korvaneconfig.ini").u8string());
    EXPECT_EQ(block, "\nTo mend it:\npushd \"C:\\Games\\GTA V\"\n.\\korvane-keys.exe set " + whole +
                         " FirstGear=1\nThen, to choose the other keys by pressing them:\n"
                         ".\\korvane-keys.exe bind " +
                         whole + "\n");
    EXPECT_EQ(commandInline(elsewhere, "bind"),
              "pushd \"C:\\Games\\GTA V\", then .\\korvane-keys.exe bind");
    // A folder that no quoting keeps whole in both shells: the plain name, as before.
    EXPECT_EQ(
        toolCommandFor({From::WindowsShell, false, "C:\\100%", "korvane-keys.exe", ""}).program,
        "korvane-keys");
}

// Lines that name no key are folded into one, said where the first of them
// stands, and no line is wider than the window however long the file's
// lines are (explain checks every line).
TEST(KeysDoctor, KeepsTheOutputShort) {
    // Eleven lines: 1 to 3 name no key, 4 to 8 are the good keys, 9 is empty, 10 is a note of over
    // 300 characters, and 11 sets FourthGear to 52 again with a long note behind it.
    const std::string file = "[Keys]\n; one\n; two\n" + std::string(goodKeys) + "\n; " +
                             std::string(300, 'x') + "\nFourthGear=52 ; " + std::string(200, 'y') +
                             "\n";
    const Explained folded = explain(file, true);
    EXPECT_EQ(folded.text.rfind("lines 1-3, 9-10: no key name, no effect\nline 4: ", 0), 0u)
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
// A stream that reads forward only, as a pipe does: it cannot seek.
class ForwardOnly : public std::streambuf {
  public:
    // The get area is set once, over the buffer's own copy of the bytes, so bytes_ must not change
    // afterwards. No virtual function is overridden: the default underflow reports the end after
    // the last byte, and the default seekpos fails, which is what makes this behave like a pipe.
    explicit ForwardOnly(const std::string &bytes) : bytes_(bytes) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

  private:
    std::string bytes_;
};

// The file is read once, front to back: a stream that cannot seek gives the
// same report as a file; a long file lists its first lines and counts the
// rest, while the findings and the bindings still cover it all.
TEST(KeysDoctor, ReadsTheFileOnce) {
    const std::string file = "Clutch=Shift\n" + std::string(gears);
    ForwardOnly bytes(file);
    std::istream pipe(&bytes);
    ASSERT_EQ(pipe.rdbuf()->pubseekpos(0), std::streampos(std::streamoff(-1)));
    std::ostringstream out;
    KeyFileVerdict verdict;
    const Failure outcome = explainKeyFile(pipe, out, "", verdict);
    ASSERT_FALSE(outcome) << failureMessage(outcome);
    EXPECT_EQ(out.str(), explain(file, true).text);

    std::string lines;
    for (int i = 0; i < 300; ++i) lines += "; a note\n";
    const Explained longFile = explain(lines + "Clutch=Shift\n" + gears + "FirstGear=1\n", true);
    EXPECT_EQ(longFile.text.rfind("lines 1-100: no key name, no effect\n... and 206 more lines, "
                                  "not listed: ",
                                  0),
              0u)
        << longFile.text;
    EXPECT_TRUE(longFile.lines.empty()) << longFile.text;
    EXPECT_TRUE(contains(longFile.text, "  FirstGear=1     Left mouse button, from line 306\n"));
    EXPECT_TRUE(contains(longFile.text, "warning: line 301 changes nothing"));
    EXPECT_TRUE(contains(longFile.text, "warning: line 306: FirstGear is 1"));
    EXPECT_TRUE(
        contains(longFile.text, "korvane-keys set Korvaneconfig.ini Clutch=Shift FirstGear=1\n"));
}

TEST(KeysDoctor, ANameFarIntoALongLine) {
    // A key's name counts wherever it stands in a line, even after the value, so this line sets
    // Clutch to 16.
    const Explained explained = explain("=16 " + std::string(300, 'x') +
                                        "Clutch\nFirstGear=49\nSecondGear=50\n"
                                        "ThirdGear=51\nFourthGear=52\n");
    EXPECT_TRUE(contains(effect(explained, 1), "sets Clutch to 16")) << explained.text;
    // The x's touch the name just as "No" does in NoClutch, which is reported as a name inside a
    // word. Here the name lies too far in for that, so the status stays 0.
    EXPECT_EQ(explained.status, 0) << explained.text;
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

// A value needs a digit, or a sign directly followed by one: "- 5" is refused where -16 is read as
// a number. A number too large for 32 bits is dropped, not clamped. By contrast 0x33 begins with
// the digit 0, so it does set its key, to 0.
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
    // Every integer gets some text: 0 is "no key", 254 is the last real code, and -1, 255 and 256
    // fall outside. Digit and letter keys carry quotes, so the key "1", code 49, cannot be
    // mistaken for the number 1.
    for (const auto &c : cases) EXPECT_EQ(virtualKeyName(c.code), c.name) << c.code;
    EXPECT_EQ(keyCodeText(16), "16 (Shift)");
}

} // namespace
