#include "sim/trace_summary.h"

#include "sim/trace_line.h"

#include <algorithm>

namespace {

void addOnce(std::vector<std::string> &list, const std::string &value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) list.push_back(value);
}

// Actions joined, with a repeated action counted: "engine off x2".
std::string joinedActions(const std::vector<std::string> &actions) {
    std::string text;
    for (std::size_t i = 0; i < actions.size();) {
        std::size_t same = i + 1;
        while (same < actions.size() && actions[same] == actions[i]) ++same;
        if (!text.empty()) text += ", ";
        text += actions[i];
        if (same - i > 1) text += " x" + std::to_string(same - i);
        i = same;
    }
    return text;
}

std::string joined(const std::vector<std::string> &list) {
    std::string text;
    for (const std::string &item : list) text += (text.empty() ? "" : " ") + item;
    return text;
}

std::string context(const TraceFrame &frame) {
    std::vector<std::string> parts;
    if (frame.afterWait) parts.push_back("the pass goes on after the wait");
    if (frame.onFoot) parts.push_back("on foot");
    if (!frame.speed.empty()) parts.push_back(frame.speed + " m/s");
    if (!frame.keysDown.empty()) parts.push_back("keys " + joined(frame.keysDown) + " down");
    if (!frame.padPressed.empty()) parts.push_back("pad " + joined(frame.padPressed));
    std::string text;
    for (const std::string &part : parts) text += (text.empty() ? "" : ", ") + part;
    return text.empty() ? text : "   [" + text + "]";
}

// Engine-off, waits and unknown calls are events however often they come.
bool hasEvent(const TraceFrame &frame) {
    for (const std::string &action : frame.actions)
        if (action.rfind("engine", 0) == 0 || action.rfind("waits", 0) == 0 ||
            action.rfind("calls", 0) == 0)
            return true;
    return false;
}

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

void endFrame(TraceSummary &summary) {
    if (!summary.inFrame) return;
    summary.inFrame = false;
    const TraceFrame &frame = summary.frame;
    const std::string actions = joinedActions(frame.actions);
    const bool nothing = actions.empty();
    const bool same = !nothing && actions == summary.lastActions && !hasEvent(frame);
    summary.lastActions = actions;
    if (nothing || same) {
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

void summarizeTraceLine(TraceSummary &summary, const std::string &line) {
    const std::vector<std::string> word = traceWords(line);
    if (word.empty()) return;
    const std::string &what = word[0];
    if (what == "frame" && word.size() == 2) {
        const bool waited = summary.inFrame && !summary.frame.actions.empty() &&
                            summary.frame.actions.back().rfind("waits", 0) == 0;
        endFrame(summary);
        summary.inFrame = true;
        summary.frame = TraceFrame{};
        summary.frame.number = std::stoull(word[1]);
        summary.frame.afterWait = waited;
        return;
    }
    if (!summary.inFrame) return; // scriptRegister, before the first frame
    TraceFrame &frame = summary.frame;
    const std::string result = traceAnswer(line);
    if (what == "addSubtitleText") {
        frame.actions.push_back(shownSubtitle(line));
    } else if (what == "setEntityMaxSpeed" && word.size() >= 3) {
        frame.actions.push_back("cap " + word[2] + " m/s");
    } else if (what == "setVehicleEngineOn" && word.size() >= 3) {
        frame.actions.push_back(word[2] == "0" ? "engine off" : "engine on");
    } else if (what == "scriptWait" && word.size() >= 2 && word[1] != "0") {
        frame.actions.push_back("waits " + word[1] + " ms");
    } else if (what == "native" && word.size() >= 2) {
        frame.actions.push_back("calls unknown game operation " + word[1]);
    } else if (what == "entitySpeed") {
        frame.speed = result;
    } else if (what == "GetAsyncKeyState" && word.size() >= 2 && result == "0x8000") {
        addOnce(frame.keysDown, word[1]);
    } else if (what == "isControlJustPressed" && word.size() >= 3 && !result.empty() &&
               result != "0") {
        addOnce(frame.padPressed, word[2]);
    } else if (what == "isCharacterInAnyVehicle" && result == "0") {
        frame.onFoot = true;
    }
}

std::string takeSummaryLines(TraceSummary &summary) {
    std::string lines;
    lines.swap(summary.text);
    return lines;
}

std::string finishTraceSummary(TraceSummary &summary) {
    endFrame(summary);
    flushFold(summary);
    return takeSummaryLines(summary);
}
