#include "tools/keys_doctor/line_view.h"

#include <cstdio>
#include <cstring>

namespace {

char lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// The last `length` bytes of the line so far, oldest first.
std::string tailText(const LineTail &tail, std::size_t length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k)
        text += static_cast<char>(
            tail.bytes[(tail.newest + 1 + LineTail::size - length + k) % LineTail::size]);
    return text;
}

// Whether the line so far ends with `name` in some case but not in its own.
bool endsInAnotherCase(const LineView &view, const char *name) {
    const std::size_t length = keyNameLength(name);
    if (length > view.tail.count || tailEndsWith(view.tail, name, length)) return false;
    const std::string end = tailText(view.tail, length);
    for (std::size_t k = 0; k < length; ++k)
        if (lower(end[k]) != lower(name[k])) return false;
    return true;
}

} // namespace

void addLineByte(LineView &view, char byte) {
    if (view.held.size() < LineView::heldSize) view.held += byte;
    ++view.length;
    if (view.sawEquals) {
        if (view.valueHeld.size() < LineView::heldSize) view.valueHeld += byte;
        ++view.valueLength;
    } else {
        view.sawEquals = byte == '=';
    }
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

std::string shownText(const std::string &bytes, bool complete, std::size_t limit) {
    std::size_t end = bytes.size();
    if (complete && end > 0 && bytes[end - 1] == '\r') --end;
    std::string text;
    for (std::size_t i = 0; i < end; ++i) {
        if (text.size() >= limit) {
            complete = false;
            break;
        }
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte == '\t') {
            text += "\\t";
        } else if (byte >= 0x20 && byte < 0x7F) {
            text += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    if (!complete) text += "...";
    return text;
}
