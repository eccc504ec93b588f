// A drive scenario: a line a frame (repeat=N makes it N frames), each line
// the word "frame" and name=value fields. Fields persist into later lines
// until set again, except pad, tapped, repeat and restart, which hold for
// their own line only.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What the simulated world answers throughout one frame.
struct WorldState {
    std::int32_t character = 1;
    std::int32_t vehicle = 0;
    std::int32_t inVehicle = 0;
    float speed = 0.0f;
    std::int32_t stopped = 0;
    std::vector<std::int32_t> heldKeys;
    std::vector<std::int32_t> tappedKeys;  // this frame only
    std::vector<std::int32_t> padControls; // of input group 2, this frame only
};

// One frame line: it stands for `repeat` frames in a row.
struct FrameLine {
    WorldState world;
    std::optional<std::uint32_t> tick; // unset: the previous frame's plus 16
    std::uint32_t repeat = 1;
    // Before the line's first frame, what the process does besides answering:
    // change its current folder (relative to --dir), where the plugin opens its
    // key file from then on; start the plugin's script again on a new fiber.
    std::optional<std::string> folder;
    bool restart = false;
};

struct Scenario {
    std::vector<FrameLine> lines;
};

// A scenario read a frame line at a time, so that a drive of any length runs
// in the memory of one line: the fields kept into later lines, and where the
// reading is.
struct ScenarioReader {
    explicit ScenarioReader(std::istream &stream) : in(stream) {}
    std::istream &in;
    WorldState persistent;
    int lineNumber = 0;
    // After a malformed line: what is wrong with it, "LINE: what is wrong".
    std::string problem;
};

enum class ScenarioStep : std::uint8_t { Line, End, Malformed };

// The next frame line into `line`, blank and comment lines skipped; on a
// malformed line, the reader's `problem` names it.
ScenarioStep nextFrameLine(ScenarioReader &reader, FrameLine &line);

// The whole scenario text at once, as the fuzzer and the tests read it: its
// lines, or, when one is malformed, what is wrong ("LINE: what is wrong").
struct ScenarioText {
    Scenario scenario;
    bool malformed = false;
    std::string problem;
};
ScenarioText parseScenario(const std::string &text);

inline constexpr std::uint32_t firstFrameTick = 100000;
inline constexpr std::uint32_t frameTickStep = 16;
