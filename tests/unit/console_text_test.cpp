// Console text: escaping file bytes, wrapping to a width in columns (code
// points, not bytes), shortening a quoted line, and the way out to a terminal.
#include "tools/console/console_streams.h"
#include "tools/console/console_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// One row of the escaping table: what names the row in a failure message, bytes goes in and shown
// must come out.
struct EscapeCase {
    const char *what;
    // These are std::string rather than char pointers so that a row can hold a zero byte. The NUL
    // row passes its length, 3, because building from the bare literal would stop after the first
    // letter.
    std::string bytes, shown;
};

// Rows whose text is acceptable must come back byte for byte; in the others each refused byte
// turns into \x and two upper-case hex digits. A sequence refused as a whole is escaped byte by
// byte, so an overlong form of three bytes gives three escapes, while the ASCII after a bad lead
// byte is kept.
TEST(ConsoleText, EscapesControlBytesAndInvalidUtf8Only) {
    // Some literals are split in two because a C++ hex escape swallows as many hex digits as
    // follow it: joined up, \x9B and the digit 2 would be read as one escape.
    const EscapeCase cases[] = {
        {"plain ASCII", "Korvaneconfig.ini", "Korvaneconfig.ini"},
        {"a Windows path keeps its backslashes", "C:\\Games\\Korvaneconfig.ini",
         "C:\\Games\\Korvaneconfig.ini"},
        {"Cyrillic", "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0/x.ini",
         "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0/x.ini"},
        {"Chinese", "\xE6\xB8\xB8\xE6\x88\x8F", "\xE6\xB8\xB8\xE6\x88\x8F"},
        {"a four-byte emoji", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"an escape sequence", "\x1B[31mred", "\\x1B[31mred"},
        {"a NUL", std::string("a\0b", 3), "a\\x00b"},
        {"tab, CR and LF", "a\tb\r\n", "a\\x09b\\x0D\\x0A"},
        {"DEL", "a\x7F", "a\\x7F"},
        {"a C1 control (CSI) in valid UTF-8",
         "\xC2\x9B"
         "2J",
         "\\xC2\\x9B2J"},
        {"a lone continuation byte", "a\x80z", "a\\x80z"},
        {"a sequence cut at the end", "ab\xD0", "ab\\xD0"},
        {"a lead byte before ASCII",
         "\xD0"
         "A",
         "\\xD0A"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"an overlong three-byte form", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"a UTF-16 surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"Latin-1", "caf\xE9", "caf\\xE9"},
        {"a UTF-16 byte-order mark",
         "\xFF\xFE"
         "C",
         "\\xFF\\xFEC"},
    };
    for (const EscapeCase &c : cases) EXPECT_EQ(escapedText(c.bytes), c.shown) << c.what;
}

TEST(ConsoleText, CountsColumnsByCodePoint) {
    EXPECT_EQ(textColumns("Clutch"), 6u);
    EXPECT_EQ(textColumns("\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0"), 4u); // Игра: 8 bytes
    // Neither the 6 bytes nor the 2 code points give this answer: each wide character counts as
    // two columns.
    EXPECT_EQ(textColumns("\xE6\xB8\xB8\xE6\x88\x8F"), 4u);         // two wide characters
    // Measured as it stands, the byte takes one column, not the four that its escaped form \xD0
    // would take.
    EXPECT_EQ(textColumns("\xD0"), 1u);                             // an invalid byte still shows
}

struct WrapCase {
    const char *what;
    std::string text;
    // Width is the whole line, indent included. The indent applies from the second line on, so the
    // first one has the full width for text.
    std::size_t width, indent;
    std::string lines;
};

// Each output line ends in a newline, the last one too. In the hanging indent row the first line
// stops at 12 columns because " two" would make 16 of the 14 allowed; the next holds 4 + 9 = 13,
// and " four" would take it to 18.
TEST(ConsoleText, WrapsAtSpacesWithAHangingIndent) {
    // Five letters, a space and four letters: 10 columns but 19 bytes. It must stay whole at width
    // 10 and break at width 9, which a count in bytes would get wrong at 10.
    const std::string cyrillic = "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 " // Папка
                                 "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0";         // Игра
    // Seven letters in 14 bytes. At width 4 the cut must come after four letters, which is byte 8.
    const std::string longWord =
        "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\xD0\xB2\xD0\xB0\xD1\x8F"; // Игровая
    // A word too long for a line starts on a fresh one: at width 6 and indent 2 the ten letters go
    // out as 4, 4 and 2. An indent that would leave no room is cut down to one less than the
    // width, so width 2 with indent 5 indents by 1 and still places a letter on each line.
    const WrapCase cases[] = {
        {"fits", "short enough", 80, 2, "short enough\n"},
        {"hanging indent", "warning: one two three four", 14, 4,
         "warning: one\n    two three\n    four\n"},
        {"exactly the width", "abcd efgh", 9, 0, "abcd efgh\n"},
        {"one past the width", "abcd efghi", 9, 0, "abcd\nefghi\n"},
        {"a word longer than a line is cut, every letter kept", "x aaaaaaaaaa", 6, 2,
         "x\n  aaaa\n  aaaa\n  aa\n"},
        {"Cyrillic fits by code points", cyrillic, 10, 2, cyrillic + "\n"},
        {"Cyrillic wraps by code points", cyrillic, 9, 2,
         "\xD0\x9F\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0\n  \xD0\x98\xD0\xB3\xD1\x80\xD0\xB0\n"},
        {"a Cyrillic word is cut between code points", longWord, 4, 0,
         "\xD0\x98\xD0\xB3\xD1\x80\xD0\xBE\n\xD0\xB2\xD0\xB0\xD1\x8F\n"},
        {"wide characters take two columns", "\xE6\xB8\xB8\xE6\x88\x8F \xE6\xB8\xB8\xE6\x88\x8F", 8,
         0, "\xE6\xB8\xB8\xE6\x88\x8F\n\xE6\xB8\xB8\xE6\x88\x8F\n"},
        {"leading spaces kept", "  line 2: one two", 12, 4, "  line 2:\n    one two\n"},
        {"spaces inside a line kept", "a  b", 80, 0, "a  b\n"},
        {"spaces at a break dropped", "aaa   bbb", 5, 0, "aaa\nbbb\n"},
        {"a line end starts an indented line", "first\nsecond", 80, 2, "first\n  second\n"},
        {"an empty line in the text", "a\n\nb", 80, 2, "a\n\n  b\n"},
        {"a final line end adds no line", "done\n", 80, 2, "done\n"},
        {"empty text is one empty line", "", 80, 2, "\n"},
        {"an indent as wide as the line still makes progress", "aa bb", 2, 5, "aa\n b\n b\n"},
    };
    for (const WrapCase &c : cases)
        EXPECT_EQ(wrappedText(c.text, c.width, c.indent), c.lines) << c.what;
}

// Wrapping may change nothing but spaces and line ends. With both removed, input and output must
// be equal, so a lost, doubled or reordered byte shows up even where a word was cut.
std::string withoutSpaces(const std::string &text) {
    std::string kept;
    for (const char c : text)
        if (c != ' ' && c != '\n') kept += c;
    return kept;
}

// Over many widths and indents: no line past the width, nothing lost, and a
// word that fits in a line is never broken.
TEST(ConsoleText, WrappingKeepsEveryWordWithinTheWidth) {
    const std::string text = "Korvaneconfig.ini: line 12 sets FirstGear to 49, the 1 key, but "
                             "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 line 3 set it already; "
                             "korvane-keys set Korvaneconfig.ini FirstGear=1 mends it";
    std::vector<std::string> words;
    std::istringstream split(text);
    for (std::string word; split >> word;) words.push_back(word);
    for (std::size_t width = 2; width <= 60; ++width) {
        // Keeping the indent below the width leaves at least one column for text. Width 2 tries
        // indents 0 and 1; from width 9 on, 0 to 8 are tried.
        for (std::size_t indent = 0; indent < width && indent <= 8; ++indent) {
            const std::string out = wrappedText(text, width, indent);
            // Names the width and indent in any failure below, which the loop would otherwise
            // leave unknown.
            SCOPED_TRACE("width " + std::to_string(width) + ", indent " + std::to_string(indent));
            EXPECT_EQ(withoutSpaces(out), withoutSpaces(text));
            std::istringstream lines(out);
            std::vector<std::string> shownWords;
            for (std::string line; std::getline(lines, line);) {
                EXPECT_LE(textColumns(line), width) << line;
                std::istringstream lineWords(line);
                for (std::string word; lineWords >> word;) shownWords.push_back(word);
            }
            for (const std::string &word : words) {
                // Words wider than an indented line may be cut, so they are not looked for. A word
                // of 12 columns at width 12 and indent 2 is skipped, since only 10 are left. The
                // unsigned subtraction cannot wrap because the loop keeps indent below width.
                if (textColumns(word) > width - indent) continue;
                EXPECT_NE(std::find(shownWords.begin(), shownWords.end(), word), shownWords.end())
                    << "broken: " << word;
            }
        }
    }
}

struct ShortenCase {
    const char *what;
    std::string text;
    // The limit for the result with its dots, not for the text before them.
    std::size_t width;
    std::string shown;
};

// Text that fits is left alone; otherwise three columns go to the dots and the rest to whole units
// of text. With width 7, four columns remain for ab\x1Bcd, which would end inside the escape, so
// just ab is kept. With six columns the escape fits whole.
TEST(ConsoleText, ShortensAQuotedLineToFit) {
    const ShortenCase cases[] = {
        {"fits", "Clutch=16", 20, "Clutch=16"},
        {"exactly fits", "abcdef", 6, "abcdef"},
        {"one too long", "abcdefg", 6, "abc..."},
        {"Cyrillic by code points",
         "\xD0\xA1\xD1\x86\xD0\xB5\xD0\xBF\xD0\xBB\xD0\xB5\xD0\xBD\xD0\xB8\xD0\xB5=16", 8,
         "\xD0\xA1\xD1\x86\xD0\xB5\xD0\xBF\xD0\xBB..."},
        {"an escape is not split", "ab\\x1Bcd", 7, "ab..."},
        {"an escape that fits whole is kept", "ab\\x1Bcdef", 9, "ab\\x1B..."},
        {"a wide character is not split", "\xE6\xB8\xB8\xE6\x88\x8F\xE6\xB8\xB8\xE6\x88\x8F", 6,
         "\xE6\xB8\xB8..."},
        {"narrower than the dots", "abcdef", 2, ".."},
    };
    for (const ShortenCase &c : cases) {
        const std::string shown = shortenedText(c.text, c.width);
        EXPECT_EQ(shown, c.shown) << c.what;
        // Checked apart from the text because a result may fall short of the width: the
        // wide-character row has 3 columns before the dots, room for one character of two, and
        // ends at 5 of 6.
        EXPECT_LE(textColumns(shown), c.width) << c.what;
    }
}

// Wherever the width falls inside an \xNN escape, the escape goes whole.
TEST(ConsoleText, NeverCutsAnEscape) {
    // The escape takes columns 3 to 6. Widths 6, 7 and 8 leave 3, 4 and 5 columns before the dots,
    // each ending inside it; width 9 leaves 6 and is the first to take it whole.
    const std::string text = "ab\\x1Bcdefgh";
    for (std::size_t width = 6; width <= 8; ++width)
        EXPECT_EQ(shortenedText(text, width), "ab...") << "width " << width;
    EXPECT_EQ(shortenedText(text, 9), "ab\\x1B...");
}

// The path holds a sequence that would set a terminal's title if printed raw. Its two control
// bytes are escaped while the slashes and printable characters stay.
TEST(ConsoleText, ShowsPathsEscaped) {
    EXPECT_EQ(shownPath("games/\x1B]0;title\x07/Korvaneconfig.ini"),
              "games/\\x1B]0;title\\x07/Korvaneconfig.ini");
}

// A pseudo-terminal of the given size, its terminal side open for writing.
struct Terminal {
    int master = -1;
    std::FILE *stream = nullptr;
    // A constructor has no result to return, so a failure on the way leaves stream null, and the
    // test must check that before using it.
    explicit Terminal(unsigned short columns) {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        // The terminal side can be opened only after grantpt and unlockpt, so their order before
        // the open matters.
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        const int side = open(ptsname(master), O_RDWR | O_NOCTTY);
        winsize size{};
        size.ws_col = columns;
        size.ws_row = 24;
        // The size is set before the stream is handed out. From fdopen on, the stream owns the
        // descriptor, and the destructor's fclose closes both.
        if (side >= 0 && ioctl(side, TIOCSWINSZ, &size) == 0) stream = fdopen(side, "w");
    }
    ~Terminal() {
        if (stream) std::fclose(stream);
        if (master >= 0) close(master);
    }
};

TEST(ConsoleOutput, TakesTheTerminalsWidthElse80) {
    // 57 differs from the fallback of 80, so an answer that ignored the terminal could not pass.
    Terminal narrow(57);
    ASSERT_NE(narrow.stream, nullptr) << "no pseudo-terminal";
    EXPECT_EQ(outputColumns(narrow.stream), 57u);
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(outputColumns(file), 80u);
    std::fclose(file);
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // The stream takes over the write end, which fclose then closes; the read end stays a bare
    // descriptor and is closed by hand.
    std::FILE *piped = fdopen(ends[1], "w");
    EXPECT_EQ(outputColumns(piped), 80u);
    std::fclose(piped);
    close(ends[0]);
}

TEST(ConsoleOutput, WritesTheBytesAndReportsAFailedWrite) {
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    // Eleven bytes, one of them invalid as UTF-8: writeText must pass them on as they are, without
    // escaping.
    const std::string bytes = "\xD0\x98\xD0\xB3\xD1\x80\xD0\xB0 \xFF\n";
    EXPECT_TRUE(writeText(file, bytes));
    // A stream open for both needs a reposition between writing and reading; this also goes back
    // to the first byte.
    std::rewind(file);
    char back[64] = {};
    EXPECT_EQ(std::fread(back, 1, sizeof back, file), bytes.size());
    EXPECT_EQ(std::string(back, bytes.size()), bytes);
    std::fclose(file);

    // On Linux each write to this device fails with ENOSPC. Text this short would fit in a stdio
    // buffer without an error, so the failure can be reported only if writeText pushes it out
    // before returning.
    std::FILE *full = std::fopen("/dev/full", "w");
    ASSERT_NE(full, nullptr);
    // Library calls do not reset errno on success, so it is cleared to make sure the value checked
    // comes from this write.
    errno = 0;
    EXPECT_FALSE(writeText(full, "Korvaneconfig.ini\n"));
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(full);
}

// Text written to std::cout and straight to stdout keeps its order, and a
// UTF-8 sequence written a byte at a time arrives whole.
TEST(ConsoleOutput, RoutedStreamsKeepTheirOrder) {
    std::FILE *capture = std::tmpfile();
    ASSERT_NE(capture, nullptr);
    // Output already waiting in the buffer must leave for the real stdout first, or it would land
    // in the capture.
    std::fflush(stdout);
    const int saved = dup(fileno(stdout));
    ASSERT_EQ(dup2(fileno(capture), fileno(stdout)), fileno(stdout));
    // Kept so that std::cout can get its own buffer back after the routing; later tests in this
    // process write through it too.
    std::streambuf *const original = std::cout.rdbuf();
    routeStandardStreams();
    std::cout << "one ";
    std::fputs("two ", stdout);
    // The two bytes of one character go in as separate insertions, and the flush comes after both.
    std::cout << '\xD0' << '\x98' << " three\n" << std::flush;
    std::cout.rdbuf(original);
    // Must come before the descriptor is put back: whatever is still buffered would otherwise go
    // to the real stdout and be absent from the capture.
    std::fflush(stdout);
    dup2(saved, fileno(stdout));
    close(saved);
    // The duplicated descriptor shares its file offset with capture, so after the writes it stands
    // at the end of the text.
    std::rewind(capture);
    char back[64] = {};
    const std::size_t got = std::fread(back, 1, sizeof back, capture);
    std::fclose(capture);
    EXPECT_EQ(std::string(back, got), "one two \xD0\x98 three\n");
}

} // namespace
