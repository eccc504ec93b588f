/*
 * Condenses the event stream into one line a frame, or one line for a run of frames that show
 * nothing or repeat the frame before. summarizeTraceEvent gathers actions and context into the
 * current TraceFrame; the next Frame event closes it through endFrame, which prints it or adds it
 * to the open fold. Finished lines collect in summary.text until takeSummaryLines hands them over,
 * and finishTraceSummary closes what is still open.
 */
#include "sim/trace_summary.h"

#include "sim/player_view.h"
#include "sim/trace_printer.h"

#include <algorithm>

namespace {

void addOnce(std::vector<std::int32_t> &list, std::int32_t value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Actions joined, with a repeated action counted: "engine off x2".
std::string joinedActions(const std::vector<std::string> &actions) {
    std::string text;
    for (std::size_t i = 0; i < actions.size();) {
        // Counts neighbours only, which keeps the order of events: a, a, b, a becomes "a x2, b,
        // a".
        std::size_t same = i + 1;
        while (same < actions.size() && actions[same] == actions[i]) ++same;
        if (!text.empty()) text += ", ";
        text += actions[i];
        if (same - i > 1) text += " x" + std::to_string(same - i);
        i = same;
    }
    return text;
}

std::string joined(const std::vector<std::int32_t> &list) {
    std::string text;
    for (const std::int32_t item : list) text += (text.empty() ? "" : " ") + std::to_string(item);
    return text;
}

std::string context(const TraceFrame &frame) {
    std::vector<std::string> parts;
    if (frame.afterWait) parts.push_back("the pass goes on after the wait");
    if (frame.onFoot) parts.push_back("on foot");
    if (frame.speed) parts.push_back(speedText(*frame.speed) + " m/s");
    if (!frame.keysDown.empty()) parts.push_back("keys " + joined(frame.keysDown) + " down");
    if (!frame.padPressed.empty()) parts.push_back("pad " + joined(frame.padPressed));
    std::string text;
    for (const std::string &part : parts) text += (text.empty() ? "" : ", ") + part;
    return text.empty() ? text : "   [" + text + "]";
}

// An engine switched off or on, a wait and an unknown call are events,
// never folded however often they come.
void addAction(TraceFrame &frame, std::string action, bool isEvent = false) {
    frame.actions.push_back(std::move(action));
    frame.hasEvent = frame.hasEvent || isEvent;
    // An action after a wait means the frame no longer ends in it. The Wait case therefore sets
    // the flag after its own addAction call, which would otherwise clear it.
    frame.endsInWait = false;
}

// Prints the open fold and closes it; foldFirst 0 means none is open, which works because frames
// count from 1. Frames 2 to 4 give "frames 2-4: ... (3 frames)". Context is shown for a single
// frame only, since foldFrame holds just the first frame of a run.
void flushFold(TraceSummary &summary) {
    if (summary.foldFirst == 0) return;
    const char *what = summary.foldSame ? "the same again" : "nothing visible";
    if (summary.foldFirst == summary.foldLast) {
        summary.text += "frame " + std::to_string(summary.foldFirst) + ": " + what +
                        context(summary.foldFrame) + "\n";
    } else {
        summary.text += "frames " + std::to_string(summary.foldFirst) + "-" +
                        std::to_string(summary.foldLast) + ": " + what + " (" +
                        std::to_string(summary.foldLast - summary.foldFirst + 1) + " frames)\n";
    }
    summary.foldFirst = summary.foldLast = 0;
}

// Frames 1 to 3 with the same subtitle and an empty frame 4 give a line for frame 1, a fold "the
// same again" for 2-3, and a new fold "nothing visible" from 4.
void endFrame(TraceSummary &summary) {
    if (!summary.inFrame) return;
    summary.inFrame = false;
    const TraceFrame &frame = summary.frame;
    const std::string actions = joinedActions(frame.actions);
    const bool nothing = actions.empty();
    const bool same = !nothing && actions == summary.lastActions && !frame.hasEvent;
    // Updated after the comparison, and by empty frames too, so an action that returns after an
    // empty frame gets its own line instead of counting as a repeat.
    summary.lastActions = actions;
    if (nothing || same) {
        // A fold holds one kind of frame, so a change between repeated and empty closes it first.
        if (summary.foldFirst != 0 && summary.foldSame != same) flushFold(summary);
        if (summary.foldFirst == 0) {
            summary.foldFirst = frame.number;
            summary.foldSame = same;
            summary.foldFrame = frame;
        }
        summary.foldLast = frame.number;
        return;
    }
    flushFold(summary);
    summary.text +=
        "frame " + std::to_string(frame.number) + ": " + actions + context(frame) + "\n";
}

} // namespace

void summarizeTraceEvent(TraceSummary &summary, const TraceEvent &event) {
    if (event.kind == TraceEventKind::Frame) {
        // Read before endFrame and the reset below, which clear inFrame and endsInWait.
        const bool waited = summary.inFrame && summary.frame.endsInWait;
        endFrame(summary);
        summary.inFrame = true;
        summary.frame = TraceFrame{};
        summary.frame.number = event.frame;
        summary.frame.afterWait = waited;
        return;
    }
    if (!summary.inFrame) return; // scriptRegister, before the first frame
    TraceFrame &frame = summary.frame;
    const PlayerView seen = playerViewOf(event);
    switch (seen.kind) {
    case PlayerView::Kind::Nothing: break;
    case PlayerView::Kind::Subtitle: addAction(frame, "\"" + seen.subtitle + "\""); break;
    case PlayerView::Kind::Cap: addAction(frame, "cap " + speedText(seen.cap) + " m/s"); break;
    case PlayerView::Kind::EngineOff: addAction(frame, "engine off", true); break;
    case PlayerView::Kind::EngineOn: addAction(frame, "engine on", true); break;
    case PlayerView::Kind::Wait:
        addAction(frame, "waits " + std::to_string(seen.wait) + " ms", true);
        frame.endsInWait = true;
        break;
    case PlayerView::Kind::UnknownCall:
        addAction(frame, "calls unknown game operation " + hexText(event.hash), true);
        break;
    }
    // What the plugin read of the world, beside what it did.
    if (event.kind == TraceEventKind::KeyPoll && event.keyState == 0x8000)
        addOnce(frame.keysDown, event.key);
    if (event.kind != TraceEventKind::GameCall || event.operation == nullptr) return;
    const std::uint64_t second = argumentOf(event, 1);
    switch (event.operation->id) {
    case GameOperation::EntitySpeed: frame.speed = slotFloat(event.answer); break;
    case GameOperation::IsControlJustPressed:
        if (event.argumentCount >= 2 && event.answer != 0)
            addOnce(frame.padPressed, slotInteger(second));
        break;
    case GameOperation::IsCharacterInAnyVehicle:
        if (event.answer == 0) frame.onFoot = true;
        break;
    default: break;
    }
}

// Leaves the current frame and an open fold in place, as later events may still extend them, so it
// can be called between events.
std::string takeSummaryLines(TraceSummary &summary) {
    std::string lines;
    lines.swap(summary.text);
    return lines;
}

// endFrame comes first because the last frame may still join the fold that flushFold then prints.
std::string finishTraceSummary(TraceSummary &summary) {
    endFrame(summary);
    flushFold(summary);
    return takeSummaryLines(summary);
}
