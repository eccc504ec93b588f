#include "tools/keys_doctor/line_view.h"

#include <cstdio>
#include <cstring>

namespace {

char lower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Compares the ring's last bytes with `name`; `exact` only when every case matches.
bool ringEndsWith(const LineView &view, const char *name, bool &exact) {
    const std::size_t length = std::strlen(name);
    if (length > view.ringCount) return false;
    exact = true;
    for (std::size_t k = 0; k < length; ++k) {
        const char byte =
            view.ring[(view.ringEnd + LineView::ringSize - 1 - k) % LineView::ringSize];
        const char wanted = name[length - 1 - k];
        if (lower(byte) != lower(wanted)) return false;
        if (byte != wanted) exact = false;
    }
    return true;
}

std::string ringTail(const LineView &view, std::size_t length) {
    std::string text;
    for (std::size_t k = length; k > 0; --k)
        text += view.ring[(view.ringEnd + LineView::ringSize - k) % LineView::ringSize];
    return text;
}

// Whether `byte` can end a key name in some case: only then is the ring
// compared with the names.
bool endsAName(char byte) {
    for (const KeyName &key : keyNames)
        if (lower(key.name[std::strlen(key.name) - 1]) == lower(byte)) return true;
    return false;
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
    view.ring[view.ringEnd] = byte;
    view.ringEnd = (view.ringEnd + 1) % LineView::ringSize;
    if (view.ringCount < LineView::ringSize) ++view.ringCount;
    if (!endsAName(byte)) return;
    for (std::size_t i = 0; i < keyNameCount; ++i) {
        bool exact = false;
        if (!ringEndsWith(view, keyNames[i].name, exact)) continue;
        if (exact) {
            view.names |= 1u << i;
        } else if (view.wrongCase == keyNameCount) {
            view.wrongCase = i;
            view.wrongCaseText = ringTail(view, std::strlen(keyNames[i].name));
        }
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
