#include "tools/key_file/key_file_edit.h"

#include "config/key_file.h"
#include "tools/key_file/key_file_rules.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t chunkSize = std::size_t{64} << 10;

bool blank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\v' || byte == '\f';
}

// The value text of the line being read, as set would rewrite it on a line
// whose value the plugin cannot read: from the first byte after the first
// "=" that is no blank up to the first ";" or the line's end, less trailing
// blanks (at the "=" itself when there is no such text); and the line's
// first two bytes after its blanks, to tell a note.
struct ValueText {
    std::uint64_t offset = 0; // of the next byte
    std::string head;
    bool sawEquals = false, sawSemicolon = false, sawValue = false;
    std::uint64_t start = 0, end = 0;

    void take(char byte) {
        if (head.size() < 2 && (!head.empty() || (byte != ' ' && byte != '\t'))) head += byte;
        if (!sawEquals) {
            sawEquals = byte == '=';
            start = end = offset + 1;
        } else if (!sawSemicolon && byte == ';') {
            sawSemicolon = true;
        } else if (!sawSemicolon && !blank(byte)) {
            if (!sawValue) start = offset;
            sawValue = true;
            end = offset + 1;
        }
        ++offset;
    }
    // The LF or 0x1A byte that ends the line: a fresh line begins after it.
    void endLine() {
        const std::uint64_t next = offset + 1;
        *this = ValueText{};
        offset = next;
    }
};

// What the first pass keeps of the line stream, a few facts whatever the
// file's size: for each key the last line that sets it (else the last that
// tried to and failed), and where and how the lines that the plugin reads end.
struct PlanScan {
    KeyBindings bindings;
    std::uint64_t readEnd = 0;  // the 0x1A byte that ends the file, or its end
    std::uint64_t nextLine = 1; // the line that begins at readEnd, or holds it
    bool lineEndLast = true;    // the bytes before readEnd end with a line end (or are none)
    bool sawLineEnd = false;    // the first LF line end is known ...
    bool crLf = false;          // ... and it is CR LF
    struct Setter {
        std::uint64_t line = 0; // 0: no line sets the key
        std::uint64_t start = 0, end = 0;
    } setters[keyNameCount], tried[keyNameCount];
    ValueText value; // of the line that ends next
};

// A line that names a key after its "=" gives a value the plugin cannot
// read, and is no note: the line the doctor names for it, where set writes
// the code. Not where the value text holds the name itself.
bool triedLine(const KeyLineReport &report, const ValueText &value) {
    return report.bindingIndex < keyNameCount && report.valueAfterEquals &&
           report.outcome != KeyLineReport::Value::Number && !looksLikeComment(value.head) &&
           !(report.nameAt[report.bindingIndex] >= value.start &&
             report.nameAt[report.bindingIndex] < value.end);
}

void noteLine(PlanScan &plan, const KeyLineReport &report) {
    if (report.pastEnd) return;
    if (report.bindingIndex < keyNameCount && report.outcome == KeyLineReport::Value::Number)
        plan.setters[report.bindingIndex] = {report.number, report.numberStart, report.numberEnd};
    else if (triedLine(report, plan.value))
        plan.tried[report.bindingIndex] = {report.number, plan.value.start, plan.value.end};
    const bool lineEnd = report.lineEnd == LineEnd::Lf || report.lineEnd == LineEnd::CrLf;
    if (lineEnd && !plan.sawLineEnd) {
        plan.sawLineEnd = true;
        plan.crLf = report.lineEnd == LineEnd::CrLf;
    }
    plan.readEnd = report.end + (lineEnd ? report.lineEnd == LineEnd::CrLf ? 2 : 1 : 0);
    plan.nextLine = report.number + (lineEnd ? 1 : 0);
    // An empty line that a 0x1A begins leaves the line end before it in force.
    if (lineEnd || report.end > report.begin) plan.lineEndLast = lineEnd;
}

std::string keyLine(const KeyEdit &edit, const std::string &lineEnd) {
    return std::string(keyNames[edit.name].name) + "=" + std::to_string(edit.code) + lineEnd;
}

bool hexDigit(char byte) { return hexDigitValue(byte) >= 0; }

} // namespace

bool changesNothing(const KeyFileEditPlan &plan) {
    for (const KeyFileEditPlan::Change &change : plan.changes)
        if (change.kind != KeyFileEditPlan::Change::Kind::AsItWas) return false;
    return true;
}

KeyFileEditPlan planKeyFileEdit(const ReadKeyFileBytes &read, bool newFile,
                                const std::vector<KeyEdit> &edits) {
    PlanScan scan;
    auto onLine = [&scan](const KeyLineReport &report) { noteLine(scan, report); };
    KeyFileScan lines;
    observeKeyLines(lines, onLine);
    // Nothing past the first 0x1A byte changes the plan. Each line's bytes go
    // to its value text first, then to the reader, which reports the line as
    // it ends.
    std::vector<char> buffer(chunkSize);
    for (std::size_t got; !lines.pastEnd && (got = read(buffer.data(), buffer.size())) > 0;) {
        for (std::size_t at = 0; at < got && !lines.pastEnd;) {
            std::size_t stop = at;
            while (stop < got && buffer[stop] != '\n' && buffer[stop] != '\x1A')
                scan.value.take(buffer[stop++]);
            const std::size_t piece = std::min(stop + 1, got) - at;
            scanKeyFileBytes(lines, scan.bindings, buffer.data() + at, piece);
            if (stop < got) scan.value.endLine();
            at += piece;
        }
    }
    finishKeyFile(lines, scan.bindings);

    KeyFileEditPlan plan;
    plan.before = scan.bindings;
    plan.after = scan.bindings;
    plan.insertAt = scan.readEnd;
    const std::string lineEnd = scan.sawLineEnd && !scan.crLf ? "\n" : "\r\n";
    std::uint64_t nextLine = scan.nextLine + (scan.lineEndLast ? 0 : 1) + (newFile ? 1 : 0);
    std::string added;
    std::vector<KeyEdit> sorted = edits;
    std::sort(sorted.begin(), sorted.end(),
              [](const KeyEdit &a, const KeyEdit &b) { return a.name < b.name; });
    using Kind = KeyFileEditPlan::Change::Kind;
    for (const KeyEdit &edit : sorted) {
        std::int32_t &code = plan.after.*keyNames[edit.name].field;
        const PlanScan::Setter &setter = scan.setters[edit.name];
        if (code == edit.code) {
            plan.changes.push_back({edit.name, setter.line, Kind::AsItWas});
        } else if (setter.line != 0) {
            plan.replacements.push_back({setter.start, setter.end, edit.code, code == 0});
            plan.changes.push_back({edit.name, setter.line, Kind::Replaced});
        } else if (const PlanScan::Setter &tried = scan.tried[edit.name]; tried.line != 0) {
            plan.replacements.push_back({tried.start, tried.end, edit.code, false});
            plan.changes.push_back({edit.name, tried.line, Kind::Replaced});
        } else {
            added += keyLine(edit, lineEnd);
            plan.changes.push_back({edit.name, nextLine++, Kind::Added});
        }
        code = edit.code;
    }
    if (!added.empty()) {
        // The last line's own end first, where it has none the reader honours.
        if (!scan.lineEndLast) plan.inserted = lineEnd;
        if (newFile) plan.inserted += "[Keys]" + lineEnd;
        plan.inserted += added;
    }
    std::sort(plan.replacements.begin(), plan.replacements.end(),
              [](const auto &a, const auto &b) { return a.start < b.start; });
    return plan;
}

namespace {

// The second pass. Runs of old bytes pass through, a replaced number gives
// way to the new digits, and the added lines go in at their place; all that
// is emitted is read back by the plugin's reader as it goes.
class EditedCopy {
  public:
    EditedCopy(const KeyFileEditPlan &plan, const EmitKeyFileBytes &emit)
        : plan_(plan), emit_(emit) {}

    void take(const char *bytes, std::size_t count) {
        for (std::size_t i = 0; i < count && ok_;) {
            if (tail_ != HexTail::None && takeHexTail(bytes[i])) {
                ++i, ++offset_;
            } else if (offset_ < skipEnd_) {
                const std::size_t skipped = runUpTo(skipEnd_, count - i);
                i += skipped, offset_ += skipped;
                if (offset_ == skipEnd_ && skippedZero_) tail_ = HexTail::X;
            } else {
                // A mended line's code before lines added at the same place:
                // an empty value at the reader's end.
                if (replacementDue()) {
                    startReplacement(plan_.replacements[next_++]);
                    continue;
                }
                insertIfDue();
                const std::size_t run = runUpTo(nextStop(), count - i);
                out(bytes + i, run);
                i += run, offset_ += run;
            }
        }
    }

    EditCopy finish() {
        if (tail_ != HexTail::None) endHexTail('\n');
        if (replacementDue()) startReplacement(plan_.replacements[next_++]);
        insertIfDue();
        if (!ok_) return EditCopy::WriteFailed;
        finishKeyFile(scan_, readBack_);
        for (const KeyDefinition &key : keyNames)
            if (readBack_.*key.field != plan_.after.*key.field) return EditCopy::NotAsPlanned;
        return EditCopy::Done;
    }

  private:
    enum class HexTail : std::uint8_t { None, X, Digits };
    static constexpr std::size_t longestHexTail = 9; // the x and eight digits

    // How many of the `left` bytes come before `stop`.
    std::size_t runUpTo(std::uint64_t stop, std::size_t left) const {
        return static_cast<std::size_t>(std::min<std::uint64_t>(stop - offset_, left));
    }

    bool replacementDue() const {
        return next_ < plan_.replacements.size() && offset_ == plan_.replacements[next_].start;
    }

    std::uint64_t nextStop() const {
        std::uint64_t stop = inserted_ ? ~std::uint64_t{0} : plan_.insertAt;
        if (next_ < plan_.replacements.size())
            stop = std::min(stop, plan_.replacements[next_].start);
        return stop;
    }

    void startReplacement(const KeyFileEditPlan::Replacement &replacement) {
        out(std::to_string(replacement.code));
        skipEnd_ = replacement.end;
        skippedZero_ = replacement.zero;
    }

    // A hex code after a 0 that the reader took: its x and hex digits, up
    // to a byte that ends a word, go with the 0. True when `byte` is taken.
    bool takeHexTail(char byte) {
        if (tail_ == HexTail::X && (byte == 'x' || byte == 'X')) {
            held_.assign(1, byte);
            tail_ = HexTail::Digits;
            return true;
        }
        if (tail_ == HexTail::Digits && hexDigit(byte) && held_.size() < longestHexTail) {
            held_ += byte;
            return true;
        }
        endHexTail(byte);
        return false;
    }

    // The held x and digits are dropped when they make a hex code, a word of
    // their own; else they stay as they were.
    void endHexTail(char next) {
        if (tail_ == HexTail::Digits && (held_.size() < 2 || isWordByte(next))) out(held_);
        tail_ = HexTail::None;
        held_.clear();
    }

    void insertIfDue() {
        if (inserted_ || offset_ != plan_.insertAt) return;
        inserted_ = true;
        out(plan_.inserted);
    }

    void out(const char *bytes, std::size_t count) {
        if (count == 0 || !ok_) return;
        ok_ = emit_(std::string_view(bytes, count));
        scanKeyFileBytes(scan_, readBack_, bytes, count);
    }
    void out(const std::string &text) { out(text.data(), text.size()); }

    const KeyFileEditPlan &plan_;
    const EmitKeyFileBytes &emit_;
    KeyFileScan scan_;
    KeyBindings readBack_;
    std::uint64_t offset_ = 0; // in the old file
    std::size_t next_ = 0;     // the next replacement
    std::uint64_t skipEnd_ = 0;
    bool skippedZero_ = false;
    HexTail tail_ = HexTail::None;
    std::string held_;
    bool inserted_ = false;
    bool ok_ = true;
};

} // namespace

EditCopy copyWithEdits(const ReadKeyFileBytes &read, const KeyFileEditPlan &plan,
                       const EmitKeyFileBytes &emit) {
    EditedCopy copy(plan, emit);
    std::vector<char> buffer(chunkSize);
    for (std::size_t got; (got = read(buffer.data(), buffer.size())) > 0;)
        copy.take(buffer.data(), got);
    return copy.finish();
}

ReadKeyFileBytes bytesReader(std::string_view bytes, std::size_t &at) {
    return [bytes, &at](char *buffer, std::size_t size) {
        const std::size_t got = std::min(size, bytes.size() - at);
        std::memcpy(buffer, bytes.data() + at, got);
        at += got;
        return got;
    };
}

std::string editedKeyFile(std::string_view content, bool newFile,
                          const std::vector<KeyEdit> &edits) {
    std::size_t at = 0;
    const KeyFileEditPlan plan = planKeyFileEdit(bytesReader(content, at), newFile, edits);
    if (changesNothing(plan)) return std::string(content);
    at = 0;
    std::string edited;
    copyWithEdits(bytesReader(content, at), plan, [&edited](std::string_view bytes) {
        edited += bytes;
        return true;
    });
    return edited;
}
