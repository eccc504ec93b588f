// A compact timeline of a trace, for people: one line per frame in which the
// plugin did something a player would notice (a subtitle, a speed cap, the
// engine switched off, a wait), with runs of frames that show nothing new
// folded into a count. Built from the same events as the trace, so it can
// never tell a different story from the exact trace.
#pragma once

#include "sim/trace_event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct TraceFrame {
    std::uint64_t number = 0;
    std::vector<std::string> actions; // what the player sees, in the order done
    bool hasEvent = false;            // an engine-off or on, a wait, an unknown call
    bool endsInWait = false;          // its last action is a wait
    std::optional<float> speed;       // as the plugin read it
    std::vector<std::int32_t> keysDown;
    std::vector<std::int32_t> padPressed;
    bool onFoot = false;
    bool afterWait = false; // goes on with the pass that a wait broke off
};

struct TraceSummary {
    std::string text; // the finished summary lines not yet taken
    bool inFrame = false;
    TraceFrame frame;            // the frame being gathered
    std::string lastActions;     // the previous frame's actions, joined
    std::uint64_t foldFirst = 0; // a run of folded frames: first and last number
    std::uint64_t foldLast = 0;
    bool foldSame = false; // the run repeats the frame before it; else shows nothing
    TraceFrame foldFrame;  // the run's first frame, to describe a run of one
};

// Takes the next event of the run.
void summarizeTraceEvent(TraceSummary &summary, const TraceEvent &event);
// The lines finished so far and not yet taken, so that a caller that writes
// them out as they come holds no more than one frame and one folded run.
std::string takeSummaryLines(TraceSummary &summary);
// Ends the last frame and returns the lines not yet taken, one per line feed.
std::string finishTraceSummary(TraceSummary &summary);
