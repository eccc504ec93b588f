/*
 * Turns events into trace lines and writes them to standard output in blocks. TracePrinter::take
 * appends the words of traceText to a buffer, and flushTrace empties it when it grows large, on
 * flush() and at finish(). The first failed write is kept in writeError, which broken() shows and
 * finish() turns into a Failure.
 */
#include "sim/trace_printer.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace {

std::string integerText(std::int32_t value) { return std::to_string(value); }

std::string argumentText(ArgumentKind kind, std::uint64_t slot) {
    if (kind == ArgumentKind::Text) {
        const char *text = slotText(slot);
        return text == nullptr ? std::string("null") : "\"" + std::string(text) + "\"";
    }
    // A slot with high bits set is shown whole, so stray bits stay visible: 0x100000005 prints as
    // 0x0000000100000005, not as 5. A result slot of the simulated host pushed back unnarrowed
    // shows up the same way.
    if ((slot >> 32) != 0) return hexText(slot);
    return kind == ArgumentKind::Float ? speedText(slotFloat(slot))
                                       : integerText(slotInteger(slot));
}

std::string gameCallText(const TraceEvent &event) {
    const GameOperationInfo *operation = event.operation;
    std::string line;
    if (operation == nullptr) {
        line = "native " + hexText(event.hash);
        for (std::size_t i = 0; i < event.argumentCount; ++i)
            line += " " + hexText(event.arguments[i]);
        return line + " -> ?";
    }
    line = operation->name;
    // Slots beyond the operation's declared arguments have no known kind, so they print as hex.
    for (std::size_t i = 0; i < event.argumentCount; ++i)
        line += " " + (i < operation->argumentCount
                           ? argumentText(operation->arguments[i], event.arguments[i])
                           : hexText(event.arguments[i]));
    if (operation->result == ResultKind::Float) line += " -> " + speedText(slotFloat(event.answer));
    if (operation->result == ResultKind::Integer)
        line += " -> " + integerText(slotInteger(event.answer));
    return line;
}

} // namespace

std::string speedText(float value) {
    // Spelled by hand because C libraries differ in how printf writes these values.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string hexText(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%016" PRIx64, value);
    return text;
}

std::string traceText(const TraceEvent &event) {
    switch (event.kind) {
    case TraceEventKind::ScriptRegister: return "scriptRegister";
    case TraceEventKind::Frame: return "frame " + std::to_string(event.frame);
    case TraceEventKind::ScriptWait: return "scriptWait " + std::to_string(event.value);
    case TraceEventKind::GameCall: return gameCallText(event);
    case TraceEventKind::KeyPoll: {
        char text[48];
        std::snprintf(text, sizeof text, "GetAsyncKeyState %d -> 0x%04x", event.key,
                      static_cast<unsigned>(event.keyState));
        return text;
    }
    case TraceEventKind::TickRead: return "GetTickCount -> " + std::to_string(event.value);
    }
    return "";
}

void TracePrinter::take(const TraceEvent &event) {
    buffered += traceText(event);
    buffered += '\n';
    // Writes out only past 65536 bytes, and after a whole line, so this check never splits a line
    // between two blocks.
    if (buffered.size() > (1u << 16)) flushTrace(*this);
}

void flushTrace(TracePrinter &printer) {
    // Once a write has failed the trace is cut anyway: the rest is dropped.
    if (printer.writeError == 0) {
        errno = 0;
        if (std::fwrite(printer.buffered.data(), 1, printer.buffered.size(), stdout) !=
                printer.buffered.size() ||
            std::fflush(stdout) != 0)
            printer.writeError = errno != 0 ? errno : EIO;
    }
    // Emptied after a failure too; otherwise the buffer would keep growing for as long as events
    // arrive.
    printer.buffered.clear();
}

int standardOutputFlushError() {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) return errno != 0 ? errno : EIO;
    return 0;
}

void TracePrinter::flush() { flushTrace(*this); }

// Flushes before it looks at writeError, as this last block can fail as well. An earlier error is
// reported first; without one, the stream's own error flag is checked, which also catches a failed
// write to standard output made elsewhere.
Failure TracePrinter::finish() {
    flushTrace(*this);
    const int error = writeError != 0 ? writeError : standardOutputFlushError();
    if (error == 0) return {};
    Failure unwritten = systemFailure(error, Problem::OutputNotWritten);
    unwritten.names = {"trace"};
    return unwritten;
}
