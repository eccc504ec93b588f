#include "tools/console/console_text.h"

#include <algorithm>
#include <filesystem>

namespace {

// The valid UTF-8 sequences by their first byte: the sequence's length and
// the range of its second byte (which rules out overlong forms, surrogates
// and code points past U+10FFFF).
struct LeadByte {
    unsigned char first, last;
    std::size_t length;
    unsigned char secondLow, secondHigh;
};

constexpr LeadByte leadBytes[] = {
    {0x00, 0x7F, 1, 0, 0},       {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

// The digits of an \xNN escape.
constexpr std::string_view escapeDigits = "0123456789ABCDEF";

unsigned char byteAt(std::string_view text, std::size_t at) {
    return static_cast<unsigned char>(text[at]);
}

// The length of the valid UTF-8 sequence at `at` with its code point in
// `code`, or 0 when the byte there begins none.
std::size_t sequenceAt(std::string_view text, std::size_t at, char32_t &code) {
    const unsigned char lead = byteAt(text, at);
    for (const LeadByte &form : leadBytes) {
        if (lead < form.first || lead > form.last) continue;
        if (at + form.length > text.size()) return 0;
        if (form.length == 1) {
            code = lead;
            return 1;
        }
        const unsigned char second = byteAt(text, at + 1);
        if (second < form.secondLow || second > form.secondHigh) return 0;
        code = lead & (0x7Fu >> form.length);
        for (std::size_t i = 1; i < form.length; ++i) {
            const unsigned char next = byteAt(text, at + i);
            if ((next & 0xC0) != 0x80) return 0;
            code = (code << 6) | (next & 0x3Fu);
        }
        return form.length;
    }
    return 0;
}

bool isControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// Code points that terminals draw two columns wide: the East Asian scripts,
// full-width forms and the emoji blocks.
constexpr char32_t wideRanges[][2] = {
    {0x1100, 0x115F}, {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF}, {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x3FFFD},
};

std::size_t columnsOf(char32_t code) {
    for (const auto &range : wideRanges)
        if (code >= range[0] && code <= range[1]) return 2;
    return 1;
}

// The byte length of the longest start of `text` that fits in `columns`
// columns; at least one code point, so that a cut always makes progress.
std::size_t prefixFitting(std::string_view text, std::size_t columns) {
    std::size_t at = 0, used = 0;
    while (at < text.size()) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(text, at, code);
        const std::size_t wide = length > 0 ? columnsOf(code) : 1;
        if (used + wide > columns && at > 0) break;
        used += wide;
        at += std::max<std::size_t>(length, 1);
    }
    return at;
}

} // namespace

std::string escapedText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(bytes, at, code);
        if (length > 0 && !isControl(code)) {
            text.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        // A control character is shown byte by byte, as is a byte that
        // begins no valid sequence.
        for (const std::size_t end = at + std::max<std::size_t>(length, 1); at < end; ++at) {
            const unsigned char byte = byteAt(bytes, at);
            text += {'\\', 'x', escapeDigits[byte >> 4], escapeDigits[byte & 0xF]};
        }
    }
    return text;
}

std::size_t textColumns(std::string_view text) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = sequenceAt(text, at, code);
        columns += length > 0 ? columnsOf(code) : 1;
        at += std::max<std::size_t>(length, 1);
    }
    return columns;
}

namespace {

// The lines being wrapped: what is done, and the line being filled.
struct Wrapping {
    std::size_t width, indent;
    std::string out;
    std::string line;
    std::size_t columns = 0;
    bool hasWords = false;
};

void endLine(Wrapping &wrap) {
    while (!wrap.line.empty() && wrap.line.back() == ' ') wrap.line.pop_back();
    wrap.out += wrap.line + "\n";
    wrap.line.assign(wrap.indent, ' ');
    wrap.columns = wrap.indent;
    wrap.hasWords = false;
}

// Adds `word` after `gap` spaces: on this line when it fits, else on the
// next; a word too long for any line is cut where each line ends.
void addWord(Wrapping &wrap, std::string_view word, std::size_t gap) {
    std::size_t columns = textColumns(word);
    if (wrap.hasWords && wrap.columns + gap + columns > wrap.width) {
        endLine(wrap);
        gap = 0;
    }
    gap = std::min(gap, wrap.width - 1 - std::min(wrap.columns, wrap.width - 1));
    while (wrap.columns + gap + columns > wrap.width) {
        const std::size_t cut = prefixFitting(word, wrap.width - wrap.columns - gap);
        wrap.line.append(gap, ' ').append(word.substr(0, cut));
        endLine(wrap);
        word.remove_prefix(cut);
        columns = textColumns(word);
        gap = 0;
    }
    if (word.empty()) return;
    wrap.line.append(gap, ' ').append(word);
    wrap.columns += gap + columns;
    wrap.hasWords = true;
}

// One line of the text, without its "\n", wrapped into `wrap`; the spaces
// that begin it are kept.
void wrapLine(Wrapping &wrap, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t word = std::min(text.find_first_not_of(' ', at), text.size());
        const std::size_t end = std::min(text.find(' ', word), text.size());
        if (word == text.size()) break;
        addWord(wrap, text.substr(word, end - word), word - at);
        at = end;
    }
    endLine(wrap);
}

// True when an escape that escapedText writes, \xNN, begins at `at`.
bool isEscapeAt(std::string_view text, std::size_t at) {
    return at + 4 <= text.size() && text[at] == '\\' && text[at + 1] == 'x' &&
           escapeDigits.find(text[at + 2]) != std::string_view::npos &&
           escapeDigits.find(text[at + 3]) != std::string_view::npos;
}

} // namespace

std::string wrappedText(std::string_view text, std::size_t width, std::size_t indent) {
    width = std::max<std::size_t>(width, 1);
    Wrapping wrap{width, std::min(indent, width - 1), {}, {}};
    do {
        const std::size_t end = std::min(text.find('\n'), text.size());
        wrapLine(wrap, text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    } while (!text.empty());
    return wrap.out;
}

std::string shortenedText(std::string_view text, std::size_t width) {
    static constexpr std::string_view ellipsis = "...";
    if (textColumns(text) <= width) return std::string(text);
    if (width < ellipsis.size()) return std::string(width, '.');
    std::size_t cut = textColumns(text.substr(0, 1)) > width - ellipsis.size()
                          ? 0
                          : prefixFitting(text, width - ellipsis.size());
    // Back off to the start of an \xNN escape that the cut would split.
    for (std::size_t back = 1; back <= 3 && back <= cut; ++back) {
        if (isEscapeAt(text, cut - back)) {
            cut -= back;
            break;
        }
    }
    return std::string(text.substr(0, cut)) + std::string(ellipsis);
}

std::string shownPath(std::string_view path) {
    std::string text(path);
    constexpr char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    if (separator != '/') std::replace(text.begin(), text.end(), '/', separator);
    return escapedText(text);
}
