#include "bindings_text.h"
#include "config/key_file.h"
#include "key_file_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A string of every byte of a literal, NULs included.
// Octal escapes (\0001, \032) keep a byte and the digit after it in one literal.
template <std::size_t N> std::string bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}

// Feeds the bytes one at a time, so that every name and number straddles a
// chunk boundary somewhere.
KeyBindings readByteByByte(const std::string &content) {
    KeyFileScan scan;
    KeyBindings bindings;
    for (char byte : content) scanKeyFileBytes(scan, bindings, &byte, 1);
    finishKeyFile(scan, bindings);
    return bindings;
}

TEST(KeyFile, WorkedExampleOfElevenLines) {
    const std::string file = "[Keys]\n"
                             "Clutch = 16\n"
                             "FirstGear=49\n"
                             "SecondGear=50\n"
                             "ThirdGear=0x33\n"
                             "FourthGear=52 ; the 4 key\n"
                             "UpShift=up\n"
                             "\n"
                             "clutch=17\n"
                             "SecondGear=98\n"
                             "FirstGear=51 Clutch=20";
    const std::string expected =
        "UpShift=0 DownShift=0 Clutch=51 FirstGear=49 SecondGear=98 ThirdGear=0 FourthGear=52 ";
    EXPECT_EQ(text(read(file)), expected);
    EXPECT_EQ(text(readByteByByte(file)), expected);
}

TEST(KeyFile, ValueTexts) {
    const struct {
        const char *value;
        std::int32_t clutch; // 99: unchanged
    } cases[] = {
        {"17", 17},
        {"  17", 17},
        {"\t17", 17},
        {"17abc", 17},
        {"abc", 99},
        {"", 99},
        {"   ", 99},
        {"-5", -5},
        {"+65", 65},
        {"- 5", 99},
        {"+-5", 99},
        {"0x41", 0},
        {"007", 7},
        {"1,000", 1},
        {"12.7", 12},
        {"2147483647", 2147483647},
        {"2147483648", 99},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", 99},
        {"4294967295", 99},
        {"99999999999", 99},
        {"00000000000000000000002147483647", 2147483647},
        {"-0000000000000000000000000000002147483648", -2147483647 - 1},
        {"123456789012345678901234567890", 99},
        {"\r17", 17},
        {"\v\f17", 17},
    };
    for (const auto &c : cases) {
        const std::string file = std::string("Clutch=99\nClutch=") + c.value + "\n";
        EXPECT_EQ(read(file).Clutch, c.clutch) << '"' << c.value << '"';
        EXPECT_EQ(readByteByByte(file).Clutch, c.clutch) << '"' << c.value << '"';
    }
}

TEST(KeyFile, WhichLinesBindWhat) {
    const struct {
        const char *file;
        const char *bindings;
    } cases[] = {
        {"NoClutch=5",
         "UpShift=0 DownShift=0 Clutch=5 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"; Clutch=5 used to be the clutch",
         "UpShift=0 DownShift=0 Clutch=5 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"Clutch 16",
         "UpShift=0 DownShift=0 Clutch=0 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"16 Clutch",
         "UpShift=0 DownShift=0 Clutch=16 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"x=16 Clutch",
         "UpShift=0 DownShift=0 Clutch=16 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"UpShift=1\nDownShift=2\nFourthGear=300\nThirdGear=-7",
         "UpShift=1 DownShift=2 Clutch=0 FirstGear=0 SecondGear=0 ThirdGear=-7 FourthGear=300 "},
        {"Clutch=16\nClutch=oops",
         "UpShift=0 DownShift=0 Clutch=16 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"FourthGearUpShift=8",
         "UpShift=8 DownShift=0 Clutch=0 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"Clutch=1=2",
         "UpShift=0 DownShift=0 Clutch=1 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"Clutch==2",
         "UpShift=0 DownShift=0 Clutch=0 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
        {"CLUTCH=5\nClutc=5\nClu tch=5",
         "UpShift=0 DownShift=0 Clutch=0 FirstGear=0 SecondGear=0 ThirdGear=0 FourthGear=0 "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(text(read(c.file)), c.bindings) << c.file;
        EXPECT_EQ(text(readByteByByte(c.file)), c.bindings) << c.file;
    }
}

TEST(KeyFile, LineEndsAndTheEndOfTheFile) {
    const std::string plain = "Clutch=16\nFirstGear=49\nSecondGear=50\n";
    const KeyBindings expected = read(plain);
    ASSERT_EQ(expected.SecondGear, 50);

    EXPECT_EQ(text(read("Clutch=16\r\nFirstGear=49\r\nSecondGear=50\r\n")), text(expected));
    EXPECT_EQ(text(read("Clutch=16\nFirstGear=49\nSecondGear=50")), text(expected));

    // Lone CRs make one line: the first name in table order, the first "=".
    const KeyBindings crOnly = read("FirstGear=49\rClutch=16\rSecondGear=50\r");
    EXPECT_EQ(crOnly.Clutch, 49);
    EXPECT_EQ(crOnly.FirstGear, 0);
    EXPECT_EQ(crOnly.SecondGear, 0);

    // 0x1A ends the file, even in the middle of a line.
    const KeyBindings ctrlZ = read(std::string("Clutch=16\nFirstGear=4\0329\nSecondGear=50\n"));
    EXPECT_EQ(ctrlZ.Clutch, 16);
    EXPECT_EQ(ctrlZ.FirstGear, 4);
    EXPECT_EQ(ctrlZ.SecondGear, 0);
    EXPECT_EQ(read(std::string("\032Clutch=16\n")).Clutch, 0);

    EXPECT_EQ(text(read("")), text(KeyBindings{}));
    EXPECT_EQ(text(read("\n\n\n")), text(KeyBindings{}));
}

TEST(KeyFile, EncodingsAndOddBytes) {
    EXPECT_EQ(read("\357\273\277Clutch=16\n").Clutch, 16);

    const std::string utf16le = bytes("\377\376C\0l\0u\0t\0c\0h\0=\0001\0006\0\n\0");
    EXPECT_EQ(text(read(utf16le)), text(KeyBindings{}));

    // NUL is an ordinary byte of its line.
    EXPECT_EQ(read(bytes("Clutch=\00016\nFirstGear=4\0\n")).Clutch, 0);
    EXPECT_EQ(read(bytes("Clu\0tch=16\n")).Clutch, 0);
    EXPECT_EQ(read(bytes("\0Clutch=16\0\n")).Clutch, 16);
}

TEST(KeyFile, LongLinesAndNamesAcrossTheReadBuffer) {
    // A name straddling the reader's 4096-byte chunks, after a long run.
    for (std::size_t pad : {4090u, 4093u, 4095u, 4096u, 8190u}) {
        const std::string file = std::string(pad, 'x') + "Clutch=16\n";
        EXPECT_EQ(read(file).Clutch, 16) << pad;
    }
    // A megabyte of spaces before the number: whitespace is skipped however long.
    EXPECT_EQ(read("Clutch=" + std::string(1 << 20, ' ') + "42").Clutch, 42);
}

std::vector<KeyLineReport> reports(const std::string &content, std::size_t chunk,
                                   KeyBindings &bindings) {
    std::vector<KeyLineReport> seen;
    KeyFileScan scan;
    collectLineReports(scan, seen);
    for (std::size_t at = 0; at < content.size(); at += chunk)
        scanKeyFileBytes(scan, bindings, content.data() + at, std::min(chunk, content.size() - at));
    finishKeyFile(scan, bindings);
    return seen;
}

std::vector<KeyLineReport> reports(const std::string &content) {
    KeyBindings bindings;
    return reports(content, content.size() + 1, bindings);
}

// The names a report found, in table order, each with where it begins in its line.
std::string namesFound(const KeyLineReport &report) {
    std::string text;
    for (std::size_t i = 0; i < keyNameCount; ++i)
        if (report.nameAt[i] != notFound)
            text += std::string(text.empty() ? "" : " ") + keyNames[i].name + "@" +
                    std::to_string(report.nameAt[i] - report.begin);
    return text;
}

// Each line's report, as the key file doctor and the editor receive it: where
// the line lies in the file and how it ends, the names it holds and the one
// that binds, where its value text and its number lie, how that text parsed;
// and the lines past the 0x1A byte, which bind nothing.
TEST(KeyFile, ReportsWhatItDidWithEachLine) {
    using Value = KeyLineReport::Value;
    constexpr std::size_t none = keyNameCount;
    const std::string file = "[Keys]\n"
                             "Clutch = 16\n"
                             "ThirdGear=0x33\n"
                             "UpShift=up\n"
                             "\n"
                             "clutch=17\n"
                             "FirstGear=51 Clutch=20\n"
                             "16 SecondGear\n"
                             "FourthGear=99999999999\r\n"
                             "Clutch=  \t\r\n"
                             "Clutch=- 5\n"
                             "FourthGearUpShift=+8x\n"
                             "DownShift=-3\x1a"
                             "Clutch=1\n"
                             "\x1a"
                             "FirstGear=2";
    // Offsets but `begin` count from the line's start.
    const struct {
        std::uint64_t number, begin, length;
        LineEnd end;
        bool past;
        std::size_t name;
        const char *names;
        bool afterEquals;
        std::uint64_t valueStart, numberStart, numberEnd;
        Value outcome;
        std::int32_t value;
    } expected[] = {
        {1, 0, 6, LineEnd::Lf, false, none, "", false, 0, 0, 0, Value::NoDigit, 0}, // [Keys]
        {2, 7, 11, LineEnd::Lf, false, 2, "Clutch@0", true, 8, 9, 11, Value::Number, 16},
        {3, 19, 14, LineEnd::Lf, false, 5, "ThirdGear@0", true, 10, 10, 11, Value::Number, 0},
        {4, 34, 10, LineEnd::Lf, false, 0, "UpShift@0", true, 8, 8, 8, Value::NoDigit, 0},
        {5, 45, 0, LineEnd::Lf, false, none, "", false, 0, 0, 0, Value::NoValueText, 0},
        {6, 46, 9, LineEnd::Lf, false, none, "", true, 7, 7, 9, Value::Number, 17}, // clutch
        {7, 56, 22, LineEnd::Lf, false, 2, "Clutch@13 FirstGear@0", true, 10, 10, 12, Value::Number,
         51},
        {8, 79, 13, LineEnd::Lf, false, 4, "SecondGear@3", false, 0, 0, 2, Value::Number, 16},
        // The CR of a CR LF is the line end's: not in the line, nor where a number was sought.
        {9, 93, 22, LineEnd::CrLf, false, 6, "FourthGear@0", true, 11, 11, 22, Value::OutOfRange,
         0},
        {10, 117, 10, LineEnd::CrLf, false, 2, "Clutch@0", true, 7, 10, 10, Value::NoValueText, 0},
        {11, 129, 10, LineEnd::Lf, false, 2, "Clutch@0", true, 7, 7, 7, Value::NoDigit, 0},
        {12, 140, 21, LineEnd::Lf, false, 0, "UpShift@10 FourthGear@0", true, 18, 18, 20,
         Value::Number, 8},
        {13, 162, 12, LineEnd::CtrlZ, false, 1, "DownShift@0", true, 10, 10, 12, Value::Number, -3},
        // Past the first 0x1A byte: the rest of its line, then lines that a
        // further 0x1A does not cut.
        {13, 175, 8, LineEnd::Lf, true, 2, "Clutch@0", true, 7, 7, 8, Value::Number, 1},
        {14, 184, 12, LineEnd::EndOfFile, true, 3, "FirstGear@1", true, 11, 11, 12, Value::Number,
         2},
    };
    for (std::size_t chunk : {std::size_t{1}, std::size_t{7}, file.size()}) {
        KeyBindings bindings;
        const std::vector<KeyLineReport> seen = reports(file, chunk, bindings);
        ASSERT_EQ(seen.size(), std::size(expected)) << chunk;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE("report " + std::to_string(i + 1) + ", chunk " + std::to_string(chunk));
            const auto &want = expected[i];
            const KeyLineReport &got = seen[i];
            EXPECT_EQ(got.number, want.number);
            EXPECT_EQ(got.begin, want.begin);
            EXPECT_EQ(got.end, want.begin + want.length);
            EXPECT_EQ(got.lineEnd, want.end);
            EXPECT_EQ(got.pastEnd, want.past);
            EXPECT_EQ(got.bindingIndex, want.name);
            EXPECT_EQ(namesFound(got), want.names);
            EXPECT_EQ(got.valueAfterEquals, want.afterEquals);
            EXPECT_EQ(got.valueStart, want.begin + want.valueStart);
            EXPECT_EQ(got.numberStart, want.begin + want.numberStart);
            EXPECT_EQ(got.numberEnd, want.begin + want.numberEnd);
            EXPECT_EQ(got.outcome, want.outcome);
            if (want.outcome == Value::Number) {
                EXPECT_EQ(got.value, want.value);
            }
        }
        // What the lines past the 0x1A byte hold binds nothing.
        EXPECT_EQ(bindings.Clutch, 51);
        EXPECT_EQ(bindings.FirstGear, 0);
        EXPECT_EQ(bindings.DownShift, -3);
    }
}

TEST(KeyFile, ReportsCoverTheFileAndNoMore) {
    const struct {
        std::string file;
        std::vector<LineEnd> ends;
    } cases[] = {
        {"", {}},
        {"\n", {LineEnd::Lf}},                            // an empty line, but nothing after it
        {"Clutch=16", {LineEnd::EndOfFile}},              // a last line without a line end
        {"a\r", {LineEnd::EndOfFile}},                    // a CR at the end is the line's
        {"a\rb\r\n", {LineEnd::CrLf}},                    // a lone CR ends nothing
        {"\x1a", {LineEnd::CtrlZ}},                       // an empty line, ended by the 0x1A
        {"a\r\x1a\r\n", {LineEnd::CtrlZ, LineEnd::CrLf}}, // the CR before 0x1A is the line's
        {"a\n\x1a\n\n", {LineEnd::Lf, LineEnd::CtrlZ, LineEnd::Lf, LineEnd::Lf}},
    };
    for (const auto &c : cases) {
        const std::vector<KeyLineReport> seen = reports(c.file);
        std::vector<LineEnd> ends;
        std::uint64_t next = 0;
        for (const KeyLineReport &report : seen) {
            ends.push_back(report.lineEnd);
            EXPECT_EQ(report.begin, next) << c.file;
            const std::uint64_t size[] = {1, 2, 1, 0};
            next = report.end + size[static_cast<int>(report.lineEnd)];
        }
        EXPECT_EQ(ends, c.ends) << c.file;
        EXPECT_EQ(next, seen.empty() ? 0 : c.file.size()) << c.file;
    }
}

// The plugin reads nothing past the first 0x1A, observed or not; past it a
// scan with an observer keeps reporting but binds nothing.
TEST(KeyFile, NothingPastA0x1ABinds) {
    const std::string file = "Clutch=16\x1a"
                             "Clutch=17\nFirstGear=49\n";
    EXPECT_EQ(read(file).Clutch, 16);
    EXPECT_EQ(read(file).FirstGear, 0);
    KeyBindings observed;
    const std::vector<KeyLineReport> seen = reports(file, 3, observed);
    EXPECT_EQ(observed.Clutch, 16);
    EXPECT_EQ(observed.FirstGear, 0);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].number, 2u);
    EXPECT_TRUE(seen[2].pastEnd);
    EXPECT_EQ(seen[2].value, 49);
}

TEST(KeyFile, MissingFileIsNotOpenedAndChangesNothing) {
    KeyBindings bindings;
    bindings.Clutch = 5;
    EXPECT_FALSE(readKeyFile("no/such/Korvaneconfig.ini", bindings));
    EXPECT_EQ(bindings.Clutch, 5);
}

} // namespace
