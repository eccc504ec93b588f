#include "sim/drive_plot.h"

#include "sim/trace_line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The picture's layout, in pixels, top to bottom.
constexpr int width = 960;
constexpr int left = 64;
constexpr int right = 24;
constexpr int plotWidth = width - left - right;
constexpr int labelTop = 40; // subtitle labels, in rows
constexpr int labelRow = 14;
constexpr int labelRows = 4;
constexpr int speedTop = labelTop + labelRows * labelRow + 6;
constexpr int speedHeight = 220;
constexpr int aboveScale = 24; // the panel's top strip, for caps above the scale
constexpr int gearTop = speedTop + speedHeight + 16;
constexpr int gearHeight = 84;
constexpr int bandTop = gearTop + gearHeight + 12;
constexpr int bandHeight = 16;
constexpr int axisTop = bandTop + bandHeight;
constexpr int legendTop = axisTop + 44;
constexpr int height = legendTop + 48;
constexpr double charWidth = 6.2; // of the 11 px sans-serif, near enough to keep labels apart

// A cap this high is beyond any speed in a drive: the game takes it as none.
// Such caps run in a strip above the scale instead of squashing it.
constexpr float highestCapOnScale = 1000.0f;

constexpr char speedColour[] = "#1f77b4";
constexpr char capColour[] = "#ff7f0e";
constexpr char gearColour[] = "#2ca02c";
constexpr char onColour[] = "#b7e1b0";
constexpr char offColour[] = "#d0d0d0";
constexpr char engineOffColour[] = "#d62728";
constexpr char waitColour[] = "#9467bd";
constexpr char labelColour[] = "#333333";
constexpr char gridColour[] = "#e6e6e6";

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out == "-0" ? "0" : out;
}

// A value for people to read: C's %g, six significant digits.
std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

std::string escaped(const std::string &text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A round step near `span / count`: 1, 2, 2.5 or 5 times a power of ten.
double niceStep(double span, int count) {
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (raw <= factor * power) return factor * power;
    return 10.0 * power;
}

// The text between the quotes of a subtitle line, as shown, without quotes.
std::string subtitleText(const std::string &line) {
    const std::string shown = shownSubtitle(line);
    return shown.size() >= 2 ? shown.substr(1, shown.size() - 2) : shown;
}

bool contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

bool endsWith(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The frame axis: frame i (from 0) spans [x0, x1].
struct FrameAxis {
    double step;
    double x0(std::size_t i) const { return left + static_cast<double>(i) * step; }
    double x1(std::size_t i) const { return x0(i + 1); }
    double centre(std::size_t i) const { return x0(i) + step / 2; }
};

struct SpeedScale {
    double low = 0;
    double high = 10;
    double tick = 2;
    std::string aboveLabel; // the caps above the scale: their value, or "above"
    double y(double speed) const {
        if (speed > high) return speedTop + aboveScale / 2.0;
        const double clamped = std::max(speed, low);
        const double top = speedTop + aboveScale;
        return std::round(top + (speedHeight - aboveScale) * (high - clamped) / (high - low));
    }
};

SpeedScale speedScale(const std::vector<PlotFrame> &frames) {
    double low = 0, high = 0;
    for (const PlotFrame &frame : frames) {
        if (std::isfinite(frame.speed)) {
            low = std::min(low, static_cast<double>(frame.speed));
            high = std::max(high, static_cast<double>(frame.speed));
        }
        if (frame.cap && *frame.cap <= highestCapOnScale)
            high = std::max(high, static_cast<double>(*frame.cap));
    }
    if (high - low < 1) high = low + 10;
    SpeedScale scale;
    scale.tick = niceStep(high - low, 5);
    scale.low = std::floor(low / scale.tick) * scale.tick;
    scale.high = std::ceil(high / scale.tick) * scale.tick;
    for (const PlotFrame &frame : frames) {
        if (!frame.cap || static_cast<double>(*frame.cap) <= scale.high) continue;
        const std::string value = shortNumber(static_cast<double>(*frame.cap));
        scale.aboveLabel = scale.aboveLabel.empty() || scale.aboveLabel == value ? value : "above";
    }
    return scale;
}

// A step line through the frames that have a value; a frame without one
// breaks it.
template <typename ValueOf>
std::string stepPath(const std::vector<PlotFrame> &frames, const FrameAxis &axis, ValueOf valueOf) {
    std::string path;
    bool open = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::optional<double> y = valueOf(frames[i]);
        if (!y) {
            open = false;
            continue;
        }
        path += open ? " V" + number(*y)
                     : (path.empty() ? "M" : " M") + number(axis.x0(i)) + " " + number(*y);
        path += " H" + number(axis.x1(i));
        open = true;
    }
    return path;
}

void line(std::string &svg, double x1, double y1, double x2, double y2, const char *colour,
          const std::string &extra = "") {
    svg += "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\" stroke=\"" + colour + "\"" + extra + "/>\n";
}

void text(std::string &svg, double x, double y, const std::string &content,
          const std::string &extra = "") {
    svg += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\"" + extra + ">" +
           escaped(content) + "</text>\n";
}

void drawSpeedPanel(std::string &svg, const std::vector<PlotFrame> &frames, const FrameAxis &axis,
                    const SpeedScale &scale) {
    svg += "<g id=\"speed-axis\" fill=\"#555555\">\n";
    for (double v = scale.low; v <= scale.high + scale.tick / 2; v += scale.tick) {
        line(svg, left, scale.y(v), left + plotWidth, scale.y(v), gridColour);
        text(svg, left - 6, scale.y(v) + 4, shortNumber(v), " text-anchor=\"end\"");
    }
    if (!scale.aboveLabel.empty())
        text(svg, left - 6, speedTop + aboveScale / 2.0 + 4, scale.aboveLabel,
             " text-anchor=\"end\" fill=\"" + std::string(capColour) + "\"");
    text(svg, 14, speedTop + speedHeight / 2.0, "speed, m/s",
         " text-anchor=\"middle\" transform=\"rotate(-90 14 " +
             number(speedTop + speedHeight / 2.0) + ")\"");
    svg += "</g>\n";

    const std::string cap =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            if (!f.cap) return std::nullopt;
            return scale.y(static_cast<double>(*f.cap));
        });
    svg += "<path id=\"cap\" d=\"" + cap + "\" fill=\"none\" stroke=\"" + capColour +
           "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n";
    const std::string speed =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            if (!std::isfinite(f.speed)) return std::nullopt;
            return scale.y(static_cast<double>(f.speed));
        });
    svg += "<path id=\"speed\" d=\"" + speed + "\" fill=\"none\" stroke=\"" + speedColour +
           "\" stroke-width=\"2\"/>\n";

    svg += "<g id=\"markers\">\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PlotFrame &frame = frames[i];
        const double x = axis.centre(i);
        if (!std::isfinite(frame.speed))
            svg += "<circle cx=\"" + number(x) + "\" cy=\"" + number(scale.y(0)) +
                   "\" r=\"3\" fill=\"none\" stroke=\"" + speedColour + "\"/>\n";
        if (frame.engineOffs > 0) {
            const double y =
                scale.y(std::isfinite(frame.speed) ? static_cast<double>(frame.speed) : 0.0);
            line(svg, x - 5, y - 5, x + 5, y + 5, engineOffColour, " stroke-width=\"2.5\"");
            line(svg, x - 5, y + 5, x + 5, y - 5, engineOffColour, " stroke-width=\"2.5\"");
            if (frame.engineOffs > 1)
                text(svg, x + 7, y - 6, "x" + std::to_string(frame.engineOffs),
                     std::string(" fill=\"") + engineOffColour + "\"");
        }
        for (const std::uint32_t wait : frame.waits) {
            const double y = speedTop + aboveScale + 2;
            svg += "<path d=\"M" + number(x - 5) + " " + number(y) + " H" + number(x + 5) + " L" +
                   number(x) + " " + number(y + 8) + " Z\" fill=\"" + waitColour + "\"/>\n";
            text(svg, x, y + 19, std::to_string(wait) + " ms",
                 std::string(" text-anchor=\"middle\" font-size=\"9\" fill=\"") + waitColour +
                     "\"");
        }
    }
    svg += "</g>\n";
}

void drawGearPanel(std::string &svg, const std::vector<PlotFrame> &frames, const FrameAxis &axis) {
    const auto gearY = [](int gear) {
        return std::round(gearTop + gearHeight * (4 - gear + 0.5) / 4.0);
    };
    svg += "<g id=\"gear-axis\" fill=\"#555555\">\n";
    for (int gear = 1; gear <= 4; ++gear) {
        line(svg, left, gearY(gear), left + plotWidth, gearY(gear), gridColour);
        text(svg, left - 6, gearY(gear) + 4, std::to_string(gear), " text-anchor=\"end\"");
    }
    text(svg, 14, gearTop + gearHeight / 2.0, "gear",
         " text-anchor=\"middle\" transform=\"rotate(-90 14 " + number(gearTop + gearHeight / 2.0) +
             ")\"");
    svg += "</g>\n";
    const std::string gear =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            if (f.gear == 0) return std::nullopt;
            return gearY(f.gear);
        });
    svg += "<path id=\"gear\" d=\"" + gear + "\" fill=\"none\" stroke=\"" + gearColour +
           "\" stroke-width=\"2\"/>\n";
}

void drawGearboxBand(std::string &svg, const std::vector<PlotFrame> &frames,
                     const FrameAxis &axis) {
    svg += "<g id=\"gearbox\">\n";
    for (std::size_t start = 0; start < frames.size();) {
        std::size_t end = start + 1;
        while (end < frames.size() && frames[end].gearboxOn == frames[start].gearboxOn) ++end;
        const bool on = frames[start].gearboxOn;
        const double x = axis.x0(start);
        const double w = axis.x0(end) - x;
        svg += "<rect x=\"" + number(x) + "\" y=\"" + number(bandTop) + "\" width=\"" + number(w) +
               "\" height=\"" + number(bandHeight) + "\" fill=\"" + (on ? onColour : offColour) +
               "\"/>\n";
        if (w > 30)
            text(svg, x + w / 2, bandTop + 12, on ? "on" : "off", " text-anchor=\"middle\"");
        start = end;
    }
    text(svg, left - 6, bandTop + 12, "gearbox", " text-anchor=\"end\" fill=\"#555555\"");
    svg += "</g>\n";
}

// Each subtitle the frame before did not show, as a label above the speed
// panel, in the first row where it does not run into the label before it.
void drawSubtitleLabels(std::string &svg, const std::vector<PlotFrame> &frames,
                        const FrameAxis &axis) {
    svg += "<g id=\"subtitles\" fill=\"" + std::string(labelColour) + "\">\n";
    double rowEnd[labelRows];
    std::fill(std::begin(rowEnd), std::end(rowEnd), -1e9);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::vector<std::string> appearing;
        for (const std::string &subtitle : frames[i].subtitles)
            if (!(i > 0 && contains(frames[i - 1].subtitles, subtitle)) &&
                !contains(appearing, subtitle))
                appearing.push_back(subtitle);
        if (appearing.empty()) continue;
        std::string label;
        for (const std::string &subtitle : appearing)
            label += (label.empty() ? "" : " / ") + subtitle;
        const double x = axis.centre(i);
        const double textWidth = static_cast<double>(label.size()) * charWidth;
        const bool toTheLeft = x + textWidth > width - 4;
        const double start = toTheLeft ? x - textWidth - 2 : x;
        int row = 0;
        while (row + 1 < labelRows && rowEnd[row] > start) ++row;
        if (rowEnd[row] > start)
            row = static_cast<int>(std::min_element(std::begin(rowEnd), std::end(rowEnd)) -
                                   std::begin(rowEnd));
        rowEnd[row] = start + textWidth + 8;
        const double y = labelTop + (row + 1) * labelRow - 3;
        line(svg, x, y + 2, x, speedTop, "#999999", " stroke-dasharray=\"2 2\"");
        text(svg, toTheLeft ? x - 2 : x + 2, y, label, toTheLeft ? " text-anchor=\"end\"" : "");
    }
    svg += "</g>\n";
}

void drawFrameAxis(std::string &svg, std::size_t count, const FrameAxis &axis) {
    svg += "<g id=\"frame-axis\" fill=\"#555555\">\n";
    line(svg, left, axisTop, left + plotWidth, axisTop, "#555555");
    const auto every = static_cast<std::size_t>(
        std::max(1.0, niceStep(static_cast<double>(std::max<std::size_t>(count, 1)), 12)));
    for (std::size_t frame = 1; frame <= count; ++frame) {
        if (frame != 1 && frame % every != 0) continue;
        const double x = axis.centre(frame - 1);
        line(svg, x, axisTop, x, axisTop + 4, "#555555");
        text(svg, x, axisTop + 16, std::to_string(frame), " text-anchor=\"middle\"");
    }
    text(svg, left + plotWidth / 2.0, axisTop + 32, "frame", " text-anchor=\"middle\"");
    svg += "</g>\n";
}

void drawLegend(std::string &svg) {
    svg += "<g id=\"legend\">\n";
    double x = left;
    double y = legendTop;
    const auto entry = [&](const std::string &symbol, const std::string &label) {
        const double entryWidth = 30 + static_cast<double>(label.size()) * charWidth + 16;
        if (x + entryWidth > width - right) {
            x = left;
            y += 20;
        }
        svg += "<g transform=\"translate(" + number(x) + " " + number(y) + ")\">" + symbol;
        text(svg, 30, 4, label, " fill=\"#333333\"");
        svg += "</g>\n";
        x += entryWidth;
    };
    entry("<path d=\"M0 0 H24\" stroke=\"" + std::string(speedColour) + "\" stroke-width=\"2\"/>",
          "speed (scenario)");
    entry("<circle cx=\"12\" cy=\"0\" r=\"3\" fill=\"none\" stroke=\"" + std::string(speedColour) +
              "\"/>",
          "speed nan");
    entry("<path d=\"M0 0 H24\" stroke=\"" + std::string(capColour) +
              "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>",
          "cap in force (above the scale: its value on the left)");
    entry("<path d=\"M0 4 H12 V-4 H24\" fill=\"none\" stroke=\"" + std::string(gearColour) +
              "\" stroke-width=\"2\"/>",
          "gear last shown");
    entry("<rect x=\"0\" y=\"-6\" width=\"11\" height=\"12\" fill=\"" + std::string(onColour) +
              "\"/><rect x=\"13\" y=\"-6\" width=\"11\" height=\"12\" fill=\"" + offColour + "\"/>",
          "gearbox on / off");
    entry("<path d=\"M7 -5 L17 5 M7 5 L17 -5\" stroke=\"" + std::string(engineOffColour) +
              "\" stroke-width=\"2.5\"/>",
          "engine off");
    entry("<path d=\"M7 -4 H17 L12 4 Z\" fill=\"" + std::string(waitColour) + "\"/>", "wait");
    entry("<path d=\"M12 -6 V6\" stroke=\"#999999\" stroke-dasharray=\"2 2\"/>",
          "subtitle that appears");
    svg += "</g>\n";
}

} // namespace

void plotBeginFrame(DrivePlot &plot, float scenarioSpeed) {
    PlotFrame frame;
    if (!plot.frames.empty()) {
        const PlotFrame &before = plot.frames.back();
        frame.cap = before.cap;
        frame.gear = before.gear;
        frame.gearboxOn = before.gearboxOn;
    }
    frame.speed = scenarioSpeed;
    plot.frames.push_back(frame);
}

void plotTraceLine(DrivePlot &plot, const std::string &line) {
    if (plot.frames.empty()) return; // scriptRegister, before the first frame
    PlotFrame &frame = plot.frames.back();
    const std::vector<std::string> word = traceWords(line);
    if (word.empty()) return;
    const std::string &what = word[0];
    if (what == "addSubtitleText") {
        const std::string shown = subtitleText(line);
        frame.subtitles.push_back(shown);
        if (shown.compare(0, 6, "Gear: ") == 0 && shown.size() == 7 && shown[6] >= '1' &&
            shown[6] <= '4')
            frame.gear = shown[6] - '0';
        else if (endsWith(shown, "Disabled!")) {
            frame.gearboxOn = false;
            frame.gear = 0;
        } else if (endsWith(shown, "Enabled!")) {
            frame.gearboxOn = true;
            frame.gear = 0;
        }
    } else if (what == "setEntityMaxSpeed" && word.size() >= 3) {
        const float cap = std::strtof(word[2].c_str(), nullptr);
        if (std::isfinite(cap)) frame.cap = cap;
    } else if (what == "setVehicleEngineOn" && word.size() >= 3 && word[2] == "0") {
        ++frame.engineOffs;
    } else if (what == "scriptWait" && word.size() >= 2) {
        const auto wait = static_cast<std::uint32_t>(std::strtoul(word[1].c_str(), nullptr, 10));
        if (wait > 0) frame.waits.push_back(wait);
    }
}

std::string drivePlotSvg(const DrivePlot &plot, const std::string &title) {
    const std::vector<PlotFrame> &frames = plot.frames;
    const FrameAxis axis{static_cast<double>(plotWidth) /
                         static_cast<double>(std::max<std::size_t>(frames.size(), 1))};
    const SpeedScale scale = speedScale(frames);
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                      std::to_string(width) + " " + std::to_string(height) +
                      "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    text(svg, left, 22,
         title + ": " + std::to_string(frames.size()) + (frames.size() == 1 ? " frame" : " frames"),
         " font-size=\"14\" font-weight=\"bold\" fill=\"#222222\"");
    drawSubtitleLabels(svg, frames, axis);
    drawSpeedPanel(svg, frames, axis, scale);
    drawGearPanel(svg, frames, axis);
    drawGearboxBand(svg, frames, axis);
    drawFrameAxis(svg, frames.size(), axis);
    drawLegend(svg);
    svg += "</svg>\n";
    return svg;
}
