// A picture of a drive, for people: frame by frame, the scenario's speed, the
// cap in force, the gear last shown, the gearbox on or off, the subtitles as
// they appear, engine-offs and waits, written as SVG by hand (no plotting
// library). Like the summary it is gathered from the events the trace is
// printed from, with the speed each frame's world gives, so it shows what the
// trace says.
#pragma once

#include "sim/trace_event.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A picture of more frames than this would be too wide to read, and too big
// to hold: run --plot refuses a longer drive.
inline constexpr std::uint64_t plotFrameLimit = 100000;

struct PlotFrame {
    float speed = 0.0f;                 // the scenario's, in m/s; may be NaN
    std::optional<float> cap;           // the last cap set by the frame's end, in m/s
    int gear = 0;                       // the gear last shown, 1 to 4; 0: none since on
    bool gearboxOn = true;              // the plugin starts on; its notices switch it
    std::vector<std::string> subtitles; // shown in this frame, as the player reads them
    unsigned engineOffs = 0;
    std::vector<std::uint32_t> waits; // in ms, every wait longer than 0
};

struct DrivePlot {
    std::vector<PlotFrame> frames; // frame 1 first
};

// Takes the next event of the run. A frame's event begins a frame, with the
// speed of its world; what it carries over (cap, gear, on or off) comes from
// the frame before.
void plotTraceEvent(DrivePlot &plot, const TraceEvent &event);
// The picture, titled `title` (the scenario's name).
std::string drivePlotSvg(const DrivePlot &plot, const std::string &title);
