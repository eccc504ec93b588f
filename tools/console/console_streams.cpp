#include "tools/console/console_streams.h"

#include "tools/console/console_text.h"

#include <iostream>
#include <streambuf>
#include <string>

namespace {

// The length of `text` without an unfinished UTF-8 sequence at its end.
std::size_t finishedLength(std::string_view text) {
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if (byte < 0x80) return text.size();
        if (byte < 0xC0) continue; // a continuation byte: its lead is further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

// Hands what is written to writeText, keeping back only an unfinished UTF-8
// sequence, so that no code point is ever split between two writes.
class ConsoleBuffer : public std::streambuf {
  public:
    explicit ConsoleBuffer(std::FILE *stream) : stream_(stream) {}

  protected:
    int overflow(int c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        pending_ += static_cast<char>(c);
        return passOn(finishedLength(pending_)) ? c : traits_type::eof();
    }

    std::streamsize xsputn(const char *text, std::streamsize count) override {
        pending_.append(text, static_cast<std::size_t>(count));
        return passOn(finishedLength(pending_)) ? count : 0;
    }

    int sync() override { return passOn(pending_.size()) ? 0 : -1; }

  private:
    bool passOn(std::size_t length) {
        if (length == 0) return true;
        const bool written = writeText(stream_, std::string_view(pending_).substr(0, length));
        pending_.erase(0, length);
        return written;
    }

    std::FILE *stream_;
    std::string pending_;
};

} // namespace

void routeStandardStreams() {
    // Never destroyed: the streams are flushed at exit, after the static
    // objects of this file would be gone.
    static auto *out = new ConsoleBuffer(stdout);
    static auto *err = new ConsoleBuffer(stderr);
    std::cout.rdbuf(out);
    std::cerr.rdbuf(err);
}
