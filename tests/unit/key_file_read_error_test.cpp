// A read error part-way through the key file: every line read whole before
// it keeps what it set, and the line that the error cuts sets nothing. The
// errors come through the real stream path, from a stream buffer that fails
// as a file stream buffer does and, on Linux, from a real failing read.
#include "bindings_text.h"
#include "config/key_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>

#if defined(__linux__)
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

// Delivers `content` in reads of at most `chunk` bytes; the read that would
// deliver byte `failAt` delivers the bytes before it, and the read after
// that fails by throwing, as a file stream buffer reports an I/O error (the
// stream catches it and sets its bad flag). With `buffered` false it keeps
// no buffer and hands out one byte per call, as an unbuffered stream does.
class FailingBuffer : public std::streambuf {
  public:
    FailingBuffer(std::string content, std::size_t failAt, std::size_t chunk, bool buffered)
        : content_(std::move(content)), failAt_(failAt), chunk_(chunk), buffered_(buffered) {}

  protected:
    int_type underflow() override {
        if (buffered_ && gptr() != egptr()) return traits_type::to_int_type(*gptr());
        if (at_ >= content_.size()) return traits_type::eof();
        if (at_ >= failAt_) throw std::ios_base::failure("read error");
        if (!buffered_) return traits_type::to_int_type(content_[at_]);
        const std::size_t size = std::min({chunk_, content_.size() - at_, failAt_ - at_});
        char *start = content_.data() + at_;
        setg(start, start, start + size);
        at_ += size;
        return traits_type::to_int_type(*start);
    }
    int_type uflow() override {
        if (buffered_) return std::streambuf::uflow();
        const int_type next = underflow();
        if (!traits_type::eq_int_type(next, traits_type::eof())) ++at_;
        return next;
    }

  private:
    std::string content_;
    std::size_t failAt_;
    std::size_t chunk_;
    bool buffered_;
    std::size_t at_ = 0; // bytes handed to the stream so far
};

KeyBindings readFailingAfter(const std::string &content, std::size_t failAt, std::size_t chunk,
                             bool buffered) {
    FailingBuffer buffer(content, failAt, chunk, buffered);
    std::istream in(&buffer);
    KeyBindings bindings = unchanged();
    readKeyBindings(in, bindings);
    EXPECT_EQ(in.bad(),
              failAt < content.size() && content.find('\x1a') >= std::min(failAt, content.size()))
        << "fail at " << failAt;
    return bindings;
}

// What the lines read whole before byte `failAt` set: those up to the last
// line feed before it, or the whole file when it ends sooner (its end, or a
// 0x1A byte, comes before the failing read).
KeyBindings completeLinesBefore(const std::string &content, std::size_t failAt) {
    std::string read = content;
    const std::string before = content.substr(0, failAt);
    if (failAt < content.size() && before.find('\x1a') == std::string::npos) {
        const std::size_t lastLf = before.rfind('\n');
        read = lastLf == std::string::npos ? "" : before.substr(0, lastLf + 1);
    }
    std::istringstream in(read);
    KeyBindings bindings = unchanged();
    readKeyBindings(in, bindings);
    return bindings;
}

std::string manyLines() {
    std::string file;
    for (int i = 0; i < 330; ++i) // past the reader's 4096-byte chunk
        file += std::string(keyNames[static_cast<std::size_t>(i) % keyNameCount].name) + "=" +
                std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    return file + "Clutch=16"; // the last line without a line feed
}

TEST(KeyFileReadError, KeepsExactlyTheLinesReadWholeBeforeTheError) {
    const struct {
        const char *name;
        std::string content;
    } files[] = {
        {"worked example", "[Keys]\nClutch = 16\nFirstGear=49\nSecondGear=50\nThirdGear=0x33\n"
                           "FourthGear=52 ; the 4 key\nUpShift=up\n\nclutch=17\nSecondGear=98\n"
                           "FirstGear=51 Clutch=20"},
        {"0x1A in a line", "Clutch=16\nFirstGear=4\x1a"
                           "9\nSecondGear=50\n"},
        {"a file across several chunks", manyLines()},
    };
    ASSERT_GT(files[2].content.size(), 4096u);
    const struct {
        std::size_t chunk;
        bool buffered;
    } buffers[] = {{1, true}, {5, true}, {4096, true}, {1, false}};
    for (const auto &file : files) {
        for (std::size_t failAt = 0; failAt <= file.content.size() + 1; ++failAt) {
            const std::string expected = text(completeLinesBefore(file.content, failAt));
            for (const auto &buffer : buffers) {
                SCOPED_TRACE(std::string(file.name) + ", reads of " + std::to_string(buffer.chunk) +
                             (buffer.buffered ? "" : ", unbuffered") + ", fail at " +
                             std::to_string(failAt));
                ASSERT_EQ(
                    text(readFailingAfter(file.content, failAt, buffer.chunk, buffer.buffered)),
                    expected);
            }
        }
    }
}

TEST(KeyFileReadError, ALineCutByTheErrorSetsNothing) {
    // The first read delivers three whole lines: all three stay in force.
    const std::string three = "Clutch=16\nFirstGear=49\nSecondGear=50\n";
    const KeyBindings kept = readFailingAfter(three + "ThirdGear=51\n", three.size(), 4096, true);
    EXPECT_EQ(kept.Clutch, 16);
    EXPECT_EQ(kept.FirstGear, 49);
    EXPECT_EQ(kept.SecondGear, 50);
    EXPECT_EQ(kept.ThirdGear, 1006);

    // "Clutch=16" cut after its 1 is not the clutch on 1, the left mouse button.
    const std::string cut = "FirstGear=49\nClutch=16\n";
    const KeyBindings cutShort = readFailingAfter(cut, cut.find("16") + 1, 4096, true);
    EXPECT_EQ(cutShort.FirstGear, 49);
    EXPECT_EQ(cutShort.Clutch, 1003);
}

#if defined(__linux__)
// A real failing read: the process's own memory through /proc/self/mem, a
// page of key lines followed by an unmapped page. The system's read gives
// the first page and then fails with EIO, inside the file stream buffer.
TEST(KeyFileReadError, ARealReadThatFailsPartWay) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void *mapped =
        mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char *first = static_cast<char *>(mapped);
    ASSERT_EQ(munmap(first + page, page), 0);

    // Whole lines, then "Clutch=16" cut after its "1" at the end of the page.
    std::string lines = "FirstGear=49\nClutch=17\n";
    lines += std::string(page - lines.size() - 9, ';') + "\nClutch=1";
    ASSERT_EQ(lines.size(), page);
    std::memcpy(first, lines.data(), page);

    std::ifstream in("/proc/self/mem", keyFileMode);
    if (!in.is_open()) {
        munmap(first, page);
        GTEST_SKIP() << "/proc/self/mem cannot be opened here";
    }
    in.seekg(static_cast<std::streamoff>(reinterpret_cast<std::uintptr_t>(first)));
    ASSERT_TRUE(in) << "cannot seek /proc/self/mem to the page";
    KeyBindings bindings = unchanged();
    readKeyBindings(in, bindings);
    EXPECT_TRUE(in.bad());
    munmap(first, page);

    KeyBindings expected = unchanged();
    expected.FirstGear = 49;
    expected.Clutch = 17;
    EXPECT_EQ(text(bindings), text(expected));
}
#endif

} // namespace
