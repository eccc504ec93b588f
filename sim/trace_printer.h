// The trace: the one place where the simulated host's events become words,
// one line each. The summary and the picture read the events' fields, and
// borrow from here only the spelling of a number; the unit tests' recording
// host takes its words for a call from here.
#pragma once

#include "sim/trace_event.h"

#include <cstdint>
#include <string>

// The event's trace line, without its line feed.
std::string traceText(const TraceEvent &event);

// How the trace spells numbers, for the views that quote one: a speed as C's
// %g of the single-precision value, the same on every platform; a slot or a
// hash as 0x and 16 hex digits.
std::string speedText(float value);
std::string hexText(std::uint64_t value);

// Writes the trace to standard output as it comes, in blocks.
struct TracePrinter : TraceSink {
    std::string buffered;
    int writeError = 0; // errno of the first write that failed; after it nothing is written
    void take(const TraceEvent &event) override;
    void flush() override;
    bool broken() const override { return writeError != 0; }
    // Problem::OutputNotWritten ("trace") when a write to standard output failed.
    Failure finish() override;
};

// Writes what is buffered to standard output.
void flushTrace(TracePrinter &printer);

// Flushes standard output: errno of a write that failed in it, or 0.
int standardOutputFlushError();
