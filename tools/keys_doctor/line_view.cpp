/*
 * Collects a bounded view of a line byte by byte, and later cuts pieces out of it by file offset.
 * The bytes must come in order, and clearLineView must run between lines, or the held bytes and a
 * wrong-case name carry over to the next one.
 */
#include "tools/keys_doctor/line_view.h"

#include "tools/key_file/ascii_case.h"

#include <algorithm>

namespace {

// The last `length` bytes of the line so far, oldest first.
std::string tailText(const LineTail &tail, std::size_t length) {
    std::string text;
    for (std::size_t back = length; back-- > 0;) text += tailByte(tail, back);
    return text;
}

// Whether the line so far ends with `name` in some case but not in its own.
bool endsInAnotherCase(const LineView &view, const char *name) {
    const std::size_t length = keyNameLength(name);
    if (length > view.tail.count) return false;
    bool exact = true;
    for (std::size_t back = 0; back < length; ++back) {
        const char byte = tailByte(view.tail, back), wanted = name[length - 1 - back];
        if (asciiLower(byte) != asciiLower(wanted)) return false;
        // One byte in another case is enough: "clutch" against "Clutch" ends as true, "Clutch"
        // itself as false.
        exact = exact && byte == wanted;
    }
    return !exact;
}

} // namespace

void addLineByte(LineView &view, char byte) {
    if (view.held.size() < LineView::heldSize) view.held += byte;
    ++view.length;
    addTailByte(view.tail, byte);
    if (view.wrongCase != keyNameCount) return;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        if (!endsInAnotherCase(view, keyNames[i].name)) continue;
        view.wrongCase = i;
        view.wrongCaseText = tailText(view.tail, keyNameLength(keyNames[i].name));
        return;
    }
}

void clearLineView(LineView &view) { view = LineView{}; }

std::string heldBytes(const SeenLine &line, std::uint64_t from, std::uint64_t to, bool &complete) {
    const std::uint64_t begin = line.report.begin;
    // For a line that begins at offset 1000 with 256 bytes held, this is 1256: asking for [1250,
    // 1300) gives six bytes and `complete` false. `from` must not lie before the line's begin, as
    // the subtraction below is unsigned.
    const std::uint64_t held = begin + line.view.held.size();
    complete = to <= held;
    if (from >= held || from >= to) return {};
    return line.view.held.substr(static_cast<std::size_t>(from - begin),
                                 static_cast<std::size_t>(std::min(to, held) - from));
}

std::string lineBytes(const SeenLine &line, bool &complete) {
    return heldBytes(line, line.report.begin, line.report.end, complete);
}

std::string valueBytes(const SeenLine &line, bool &complete) {
    return heldBytes(line, line.report.valueStart, line.report.end, complete);
}
