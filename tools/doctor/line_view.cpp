#include "tools/doctor/line_view.h"

#include "tools/key_file/ascii_case.h"

#include <algorithm>
#include <array>

namespace {

// For each byte, the key names that end with it in some case, one bit each:
// most bytes end none, and are passed over at once.
constexpr std::array<std::uint8_t, 256> namesEndingInAnyCase = [] {
    static_assert(keyNameCount <= 8, "a bit for each key name");
    std::array<std::uint8_t, 256> names{};
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        const char last = keyNames[i].name[keyNameLengths[i] - 1];
        names[static_cast<unsigned char>(asciiLower(last))] |= static_cast<std::uint8_t>(1u << i);
        names[static_cast<unsigned char>(asciiUpper(last))] |= static_cast<std::uint8_t>(1u << i);
    }
    return names;
}();

// Whether the line so far ends with key name `i` in some case but not in its own.
bool endsInAnotherCase(const LineView &view, std::size_t i) {
    const char *name = keyNames[i].name;
    const std::size_t length = keyNameLengths[i];
    if (length > view.tail.count) return false;
    bool exact = true;
    for (std::size_t back = 0; back < length; ++back) {
        const char byte = tailByte(view.tail, back), wanted = name[length - 1 - back];
        if (asciiLower(byte) != asciiLower(wanted)) return false;
        exact = exact && byte == wanted;
    }
    return !exact;
}

// Notes the first key name that the line so far ends with in another case.
void noteWrongCase(LineView &view, char byte) {
    const unsigned ending = namesEndingInAnyCase[static_cast<unsigned char>(byte)];
    for (std::size_t i = 0; ending != 0 && i < keyNameCount; ++i) {
        if ((ending >> i & 1u) == 0 || !endsInAnotherCase(view, i)) continue;
        view.wrongCase = i;
        // As the line spells it, oldest byte first.
        for (std::size_t back = keyNameLengths[i]; back-- > 0;)
            view.wrongCaseText += tailByte(view.tail, back);
        return;
    }
}

} // namespace

void addLineBytes(LineView &view, const char *bytes, std::size_t count) {
    if (view.held.size() < LineView::heldSize)
        view.held.append(bytes, std::min(count, LineView::heldSize - view.held.size()));
    view.length += count;
    for (std::size_t i = 0; i < count; ++i) {
        addTailByte(view.tail, bytes[i]);
        if (view.wrongCase == keyNameCount) noteWrongCase(view, bytes[i]);
    }
}

void clearLineView(LineView &view) { view = LineView{}; }

std::string heldBytes(const SeenLine &line, std::uint64_t from, std::uint64_t to, bool &complete) {
    const std::uint64_t begin = line.report.begin;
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
