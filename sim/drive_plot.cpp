#include "sim/drive_plot.h"

#include "sim/player_view.h"

#include "sim/plot_labels.h"
#include "sim/subtitle_text.h"
#include "tools/console/console_text.h"
#include "transmission/gearbox.h"
#include "transmission/transmission_switch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The picture's layout, in pixels, top to bottom.
constexpr int width = 960;
constexpr int left = 64;
constexpr int right = 24;
// 960 - 64 - 24 = 872 px, shared out evenly among the frames.
constexpr int plotWidth = width - left - right;
constexpr int titleBaseline = 22;
constexpr int labelTop = 34; // subtitle labels, in rows
constexpr int labelRow = 14;
constexpr int labelRows = 4;
// 34 + 4 * 14 + 6 = 96. Each top below is derived from the one before, so a change of one height
// moves everything under it, down to the picture's own height.
constexpr int speedTop = labelTop + labelRows * labelRow + 6;
constexpr int speedHeight = 220;
constexpr int aboveScale = 30; // the panel's top strip, for caps above the scale
constexpr int waitTop = speedTop + speedHeight + 8; // the waits' row: markers, labels below
constexpr int waitHeight = 26;
constexpr int gearTop = waitTop + waitHeight + 8;
constexpr int gearHeight = 84;
constexpr int bandTop = gearTop + gearHeight + 12;
constexpr int bandHeight = 16;
constexpr int axisTop = bandTop + bandHeight;
constexpr int legendTop = axisTop + 48;
constexpr int legendRow = 20;
// Room for two rows of legend entries: 518 + 2 * 20 + 8 = 566 px. drawLegend wraps its entries
// without looking at this limit, so more entries or longer texts may need another row here.
constexpr int height = legendTop + 2 * legendRow + 8;

// The style of most labels. It must match the font size on the svg element, since placeText writes
// a size only where a style differs from this one.
constexpr TextStyle plain{};
constexpr TextStyle small{9, false};
constexpr TextStyle titleStyle{14, true};

// A cap this high is beyond any speed in a drive: the game takes it as none.
// Such caps run in a strip above the scale instead of squashing it.
constexpr float highestCapOnScale = 1000.0f;

// The legend draws its symbols with these same constants, so a colour changed here stays in step
// with its key.
constexpr char speedColour[] = "#1f77b4";
constexpr char capColour[] = "#ff7f0e";
constexpr char floorColour[] = "#8c564b";
constexpr char gearColour[] = "#2ca02c";
constexpr char onColour[] = "#b7e1b0";
constexpr char offColour[] = "#d0d0d0";
constexpr char engineOffColour[] = "#d62728";
constexpr char waitColour[] = "#9467bd";
constexpr char labelColour[] = "#333333";
constexpr char axisColour[] = "#555555";
constexpr char gridColour[] = "#e6e6e6";
constexpr char markerColour[] = "#999999";
constexpr char noteColour[] = "#8a4b00";

// A coordinate with at most one decimal, to keep the SVG short: 12.34 gives "12.3" and 12.0 gives
// "12". -0.04 prints as "-0.0", loses its ".0" and comes out as "0".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    return out == "-0" ? "0" : out;
}

// A value for people to read: C's %g, six significant digits.
std::string shortNumber(double value) {
    // Six digits also hide the error that builds up when axis values are summed: a tick that has
    // drifted a hair from 0.6 still reads "0.6".
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Works byte by byte on the source text, so the "&" of an entity just written is never escaped
// again. UTF-8 sequences pass through, as their bytes match none of the cases.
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
    // `span` and `count` must be above zero, for the logarithm. For a span of 43 and a count of 5,
    // raw is 8.6 and power is 1; 1, 2, 2.5 and 5 are all too small, so the step is 10. The result
    // is not below raw, so at most about `count` steps cover the span.
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 2.5, 5.0})
        if (raw <= factor * power) return factor * power;
    return 10.0 * power;
}

bool contains(const std::vector<std::string> &list, const std::string &item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The stall floor of the gear shown, where it has one and the gearbox is on.
std::optional<double> stallFloor(const PlotFrame &frame) {
    // Gear 0 means that no gear is known. The test for a gear below 1 comes before the cast to an
    // unsigned type, and the two tests together keep the index gear - 1 inside gearLimits.
    if (!frame.gearboxOn || frame.gear < 1 || static_cast<std::size_t>(frame.gear) > gearCount)
        return std::nullopt;
    const GearLimits &limits = gearLimits[frame.gear - 1];
    if (!limits.hasStallFloor) return std::nullopt;
    return static_cast<double>(limits.stallFloor);
}

// The frame axis: frame i (from 0) spans [x0, x1].
struct FrameAxis {
    // Pixels per frame, often a fraction: 4 frames get 218 px each, so frame 2 spans 500 to 718
    // with its centre at 609. x0 of the frame count is the plot's right edge, which the gearbox
    // band relies on.
    double step;
    double x0(std::size_t i) const { return left + static_cast<double>(i) * step; }
    double x1(std::size_t i) const { return x0(i + 1); }
    double centre(std::size_t i) const { return x0(i) + step / 2; }
};

// Maps a speed to a pixel row. y grows downwards, so `high` lies at 126, just under the strip, and
// `low` at 316, the panel's bottom. On a scale of 0 to 50, a speed of 25 gives 126 + 190 * 25 / 50
// = 221.
struct SpeedScale {
    double low = 0;
    double high = 10;
    double tick = 2;
    std::string aboveLabel; // the caps above the scale: their value, or "above"
    double y(double speed) const {
        // Whatever exceeds the scale shares one row in the middle of the strip, 96 + 15 = 111, so
        // the height there says nothing of the value; aboveLabel does.
        if (speed > high) return speedTop + aboveScale / 2.0;
        // A value under the scale, such as a cap below the lowest speed, is drawn on the bottom
        // edge. A NaN would pass through this unchanged, so callers must filter it out first.
        const double clamped = std::max(speed, low);
        const double top = speedTop + aboveScale;
        return std::round(top + (speedHeight - aboveScale) * (high - clamped) / (high - low));
    }
};

SpeedScale speedScale(const std::vector<PlotFrame> &frames) {
    // Both ends start at 0, so zero is always on the scale. drawMarkers and drawEngineOff count on
    // that when they put a frame without a finite speed on the zero line.
    double low = 0, high = 0;
    for (const PlotFrame &frame : frames) {
        if (std::isfinite(frame.speed)) {
            low = std::min(low, static_cast<double>(frame.speed));
            high = std::max(high, static_cast<double>(frame.speed));
        }
        // Caps raise the top but never lower the bottom. A cap over the limit is skipped here and
        // handled by the second loop.
        if (frame.cap && *frame.cap <= highestCapOnScale)
            high = std::max(high, static_cast<double>(*frame.cap));
        if (const std::optional<double> floor = stallFloor(frame)) high = std::max(high, *floor);
    }
    // A drive that stands still would give a span of 0, which niceStep can't take; it gets a scale
    // of 10 with a tick of 2 instead.
    if (high - low < 1) high = low + 10;
    SpeedScale scale;
    scale.tick = niceStep(high - low, 5);
    // Both ends are widened to whole ticks, so that the grid lines meet the panel's edges: speeds
    // from 0 to 43 get a tick of 10 and a scale of 0 to 50.
    scale.low = std::floor(low / scale.tick) * scale.tick;
    scale.high = std::ceil(high / scale.tick) * scale.tick;
    for (const PlotFrame &frame : frames) {
        // Compared with the finished scale and not with highestCapOnScale: where a speed of 2000
        // has stretched the scale, a cap of 1500 fits on it and needs no strip.
        if (!frame.cap || static_cast<double>(*frame.cap) <= scale.high) continue;
        const std::string value = shortNumber(static_cast<double>(*frame.cap));
        // A single value names itself, however many frames have it. Caps of 5000 and then 9999
        // turn the label into "above", and it stays so, since no number equals that word.
        scale.aboveLabel = scale.aboveLabel.empty() || scale.aboveLabel == value ? value : "above";
    }
    return scale;
}

// The labels that found no room, by kind, out of how many there were.
struct LeftOut {
    // In each pair the first number is the labels that were dropped and the second the labels that
    // were tried. Markers are drawn regardless and don't count here.
    std::size_t subtitles = 0, subtitleCount = 0;
    std::size_t waits = 0, waitCount = 0;
    std::size_t engineOffs = 0, engineOffCount = 0;
};

// The SVG being written, and the room its labels have taken.
struct Picture {
    // Elements are painted in the order they are appended, later ones over earlier ones.
    std::string svg;
    LabelSpace space{width, height, {}};
    LeftOut leftOut;
};

// A step line through the frames that have a value; a frame without one
// breaks it.
template <typename ValueOf>
std::string stepPath(const std::vector<PlotFrame> &frames, const FrameAxis &axis, ValueOf valueOf) {
    // With 4 frames of 218 px and the rows 200, none, 150, 150, the result is "M64 200 H282 M500
    // 150 H718 V150 H936". With no value at all it is empty, and such a path draws nothing.
    std::string path;
    bool open = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::optional<double> y = valueOf(frames[i]);
        if (!y) {
            open = false;
            continue;
        }
        // An open line goes straight up or down at the frame's left edge, where the H before it
        // ended. After a gap a new M starts the line afresh, so nothing is drawn across the gap.
        path += open ? " V" + number(*y)
                     : (path.empty() ? "M" : " M") + number(axis.x0(i)) + " " + number(*y);
        path += " H" + number(axis.x1(i));
        open = true;
    }
    return path;
}

// `extra` goes into the tag as it stands, so it must begin with a space and hold complete
// attributes.
void line(std::string &svg, double x1, double y1, double x2, double y2, const char *colour,
          const std::string &extra = "") {
    svg += "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
           "\" y2=\"" + number(y2) + "\" stroke=\"" + colour + "\"" + extra + "/>\n";
}

// Start is SVG's default and needs no attribute. The anchor must be the one the label's box was
// measured with, or the reserved room and the drawn text would part.
const char *anchorAttribute(Anchor anchor) {
    return anchor == Anchor::Start    ? ""
           : anchor == Anchor::Middle ? " text-anchor=\"middle\""
                                      : " text-anchor=\"end\"";
}

// Draws the text where it overlaps no label before it and stays inside the
// picture; false, drawing nothing, where it would not.
bool placeText(Picture &picture, double x, double y, const std::string &content, Anchor anchor,
               const TextStyle &style, const std::string &extra = "") {
    // Control bytes and bytes that are not UTF-8 as \xNN: XML could not hold
    // them, and the label is measured as it is drawn.
    const std::string shown = escapedText(content);
    // The room is claimed before anything is written, so a refusal leaves the SVG untouched and
    // the caller can try another place or count the label as left out.
    if (!takeBox(picture.space, textBox(shown, x, y, anchor, style))) return false;
    // The picture's own font size is 11 px, regular.
    const std::string font =
        (style.size != plain.size ? " font-size=\"" + number(style.size) + "\"" : "") +
        std::string(style.bold ? " font-weight=\"bold\"" : "");
    // Entities are put in after measuring: "&amp;" is five bytes in the file but one character in
    // the picture.
    picture.svg += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\"" +
                   anchorAttribute(anchor) + font + extra + ">" + escaped(shown) + "</text>\n";
    return true;
}

// An axis title, turned to run up the picture's left edge.
void sideTitle(Picture &picture, double centre, const std::string &content) {
    const double x = 14;
    const double half = textWidth(content, plain) / 2;
    // The box of the turned text: the text's length runs vertically, and its height runs from 11
    // px left of the baseline to 3 px right of it. The result is ignored, as the title is drawn in
    // either case; the box keeps later labels away.
    takeBox(picture.space, {x - 11, centre - half, x + 3, centre + half});
    picture.svg += "<text x=\"" + number(x) + "\" y=\"" + number(centre) +
                   "\" text-anchor=\"middle\" transform=\"rotate(-90 " + number(x) + " " +
                   number(centre) + ")\">" + escaped(content) + "</text>\n";
}

// Grid lines, tick labels and the panel's title. It has to come before the speed lines, so that
// the grid lies under them.
void drawSpeedAxis(Picture &picture, const SpeedScale &scale) {
    picture.svg += "<g id=\"speed-axis\" fill=\"" + std::string(axisColour) + "\">\n";
    // The half tick of slack keeps the top line when repeated adding ends slightly above
    // scale.high, and is too small to let in a further line.
    for (double v = scale.low; v <= scale.high + scale.tick / 2; v += scale.tick) {
        line(picture.svg, left, scale.y(v), left + plotWidth, scale.y(v), gridColour);
        placeText(picture, left - 6, scale.y(v) + 4, shortNumber(v), Anchor::End, plain);
    }
    if (!scale.aboveLabel.empty())
        placeText(picture, left - 6, speedTop + aboveScale / 2.0 + 4, scale.aboveLabel, Anchor::End,
                  plain, " fill=\"" + std::string(capColour) + "\"");
    sideTitle(picture, speedTop + speedHeight / 2.0, "speed, m/s");
    picture.svg += "</g>\n";
}

// The three lines are painted from the least to the most important, so the speed stays visible
// where it runs along the cap or the stall floor.
void drawSpeedLines(Picture &picture, const std::vector<PlotFrame> &frames, const FrameAxis &axis,
                    const SpeedScale &scale) {
    const std::string floor =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            // A frame without a stall floor breaks the line, so a shift between two gears that
            // have one makes a step, while a gear without one leaves a gap.
            const std::optional<double> value = stallFloor(f);
            if (!value) return std::nullopt;
            return scale.y(*value);
        });
    picture.svg += "<path id=\"floor\" d=\"" + floor + "\" fill=\"none\" stroke=\"" + floorColour +
                   "\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"/>\n";
    const std::string cap =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            if (!f.cap) return std::nullopt;
            return scale.y(static_cast<double>(*f.cap));
        });
    picture.svg += "<path id=\"cap\" d=\"" + cap + "\" fill=\"none\" stroke=\"" + capColour +
                   "\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>\n";
    const std::string speed =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            // Speeds that are not finite leave a gap; drawMarkers puts a ring there instead.
            if (!std::isfinite(f.speed)) return std::nullopt;
            return scale.y(static_cast<double>(f.speed));
        });
    picture.svg += "<path id=\"speed\" d=\"" + speed + "\" fill=\"none\" stroke=\"" + speedColour +
                   "\" stroke-width=\"2\"/>\n";
}

// An engine-off cross at the frame's speed, with its count where more than
// one: to the right of the cross, else to its left, else left out.
void drawEngineOff(Picture &picture, const PlotFrame &frame, double x, const SpeedScale &scale) {
    // Without a finite speed the cross goes to the zero line, where the ring for such a frame is
    // drawn too.
    const double y = scale.y(std::isfinite(frame.speed) ? static_cast<double>(frame.speed) : 0.0);
    line(picture.svg, x - 5, y - 5, x + 5, y + 5, engineOffColour, " stroke-width=\"2.5\"");
    line(picture.svg, x - 5, y + 5, x + 5, y - 5, engineOffColour, " stroke-width=\"2.5\"");
    // A single engine-off needs no number, so it doesn't enter engineOffCount either: the note in
    // the title speaks of counts, not of crosses.
    if (frame.engineOffs < 2) return;
    ++picture.leftOut.engineOffCount;
    const std::string count = "x" + std::to_string(frame.engineOffs);
    const std::string fill = std::string(" fill=\"") + engineOffColour + "\"";
    // The left side is tried only when the right side has refused. placeText reserves room on
    // success, so trying both would draw the count twice.
    if (!placeText(picture, x + 7, y - 6, count, Anchor::Start, plain, fill) &&
        !placeText(picture, x - 7, y - 6, count, Anchor::End, plain, fill))
        ++picture.leftOut.engineOffs;
}

// The room kept clear on each side of a wait's label, so that two labels
// never touch.
constexpr double waitLabelGap = 3;

// The waits in a row of their own under the speed panel, as the gearbox's on
// and off have theirs: a marker at each wait's frame and its length under it
// where that keeps a gap to the label before; a label without room is left
// out and counted, its marker stays.
void drawWaitRow(Picture &picture, const std::vector<PlotFrame> &frames, const FrameAxis &axis) {
    picture.svg += "<g id=\"waits\">\n";
    // The right edge of the row's last text, its name first, with the gap.
    double rowEnd = left - 6 + waitLabelGap;
    // The name ends at x = 58, and rowEnd starts at 61, so the first wait's label may begin at 64
    // at the earliest.
    placeText(picture, left - 6, waitTop + 12, "waits", Anchor::End, plain,
              " fill=\"" + std::string(axisColour) + "\"");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const double x = axis.centre(i);
        for (const std::uint32_t wait : frames[i].waits) {
            const double y = waitTop + 2;
            picture.svg += "<path d=\"M" + number(x - 5) + " " + number(y) + " H" + number(x + 5) +
                           " L" + number(x) + " " + number(y + 8) + " Z\" fill=\"" + waitColour +
                           "\"/>\n";
            ++picture.leftOut.waitCount;
            const std::string label = std::to_string(wait) + " ms";
            const double baseline = waitTop + waitHeight - 4;
            // The same text, place and style as in the placeText call below, so that rowEnd is
            // moved by the box that was really taken.
            const LabelBox box = textBox(label, x, baseline, Anchor::Middle, small);
            // The gap is tested first, so that a label too close to the last one claims no room.
            // As the gap counts on both sides, neighbours end up at least 6 px apart. Two waits in
            // one frame share their x, so the second label is dropped and the two markers
            // coincide.
            if (box.x0 - waitLabelGap < rowEnd ||
                !placeText(picture, x, baseline, label, Anchor::Middle, small,
                           std::string(" fill=\"") + waitColour + "\"")) {
                ++picture.leftOut.waits;
                continue;
            }
            rowEnd = box.x1 + waitLabelGap;
        }
    }
    picture.svg += "</g>\n";
}

// Runs after the speed lines, so that rings and crosses lie on top of them.
void drawMarkers(Picture &picture, const std::vector<PlotFrame> &frames, const FrameAxis &axis,
                 const SpeedScale &scale) {
    picture.svg += "<g id=\"markers\" font-size=\"11\">\n";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PlotFrame &frame = frames[i];
        const double x = axis.centre(i);
        // A ring on the zero line stands for a speed that is not finite, which would otherwise be
        // no more than a gap in the line.
        if (!std::isfinite(frame.speed))
            picture.svg += "<circle cx=\"" + number(x) + "\" cy=\"" + number(scale.y(0)) +
                           "\" r=\"3\" fill=\"none\" stroke=\"" + speedColour + "\"/>\n";
        if (frame.engineOffs > 0) drawEngineOff(picture, frame, x, scale);
    }
    picture.svg += "</g>\n";
}

void drawGearPanel(Picture &picture, const std::vector<PlotFrame> &frames, const FrameAxis &axis) {
    // The middle of a gear's lane, a quarter of the panel, with gear 4 on top: gear 4 gives 358 +
    // 10.5, rounded to 369, and gear 1 gives 358 + 73.5, rounded to 432. It is written for gears 1
    // to 4; showSubtitle sets no others but 0.
    const auto gearY = [](int gear) {
        return std::round(gearTop + gearHeight * (4 - gear + 0.5) / 4.0);
    };
    picture.svg += "<g id=\"gear-axis\" fill=\"" + std::string(axisColour) + "\">\n";
    for (int gear = 1; gear <= 4; ++gear) {
        line(picture.svg, left, gearY(gear), left + plotWidth, gearY(gear), gridColour);
        placeText(picture, left - 6, gearY(gear) + 4, std::to_string(gear), Anchor::End, plain);
    }
    sideTitle(picture, gearTop + gearHeight / 2.0, "gear");
    picture.svg += "</g>\n";
    const std::string gear =
        stepPath(frames, axis, [&](const PlotFrame &f) -> std::optional<double> {
            // After the gearbox is switched on or off the gear is unknown until the next gear
            // subtitle, and the line is broken for that time.
            if (f.gear == 0) return std::nullopt;
            return gearY(f.gear);
        });
    picture.svg += "<path id=\"gear\" d=\"" + gear + "\" fill=\"none\" stroke=\"" + gearColour +
                   "\" stroke-width=\"2\"/>\n";
}

void drawGearboxBand(Picture &picture, const std::vector<PlotFrame> &frames,
                     const FrameAxis &axis) {
    picture.svg += "<g id=\"gearbox\">\n";
    for (std::size_t start = 0; start < frames.size();) {
        // `end` is moved to the first frame with another state, so a run becomes one rectangle.
        // Frames on, on, on, off give two: frames 0 to 2 and frame 3.
        std::size_t end = start + 1;
        while (end < frames.size() && frames[end].gearboxOn == frames[start].gearboxOn) ++end;
        const bool on = frames[start].gearboxOn;
        const double x = axis.x0(start);
        // `end` may equal the number of frames, and x0 then gives the plot's right edge.
        const double w = axis.x0(end) - x;
        picture.svg += "<rect x=\"" + number(x) + "\" y=\"" + number(bandTop) + "\" width=\"" +
                       number(w) + "\" height=\"" + number(bandHeight) + "\" fill=\"" +
                       (on ? onColour : offColour) + "\"/>\n";
        const char *word = on ? "on" : "off";
        // The word is dropped where the run is too narrow to leave 2 px on both sides of it. The
        // colour still tells the state, so this is not counted as a label left out.
        if (textWidth(word, plain) + 4 < w)
            placeText(picture, x + w / 2, bandTop + 12, word, Anchor::Middle, plain);
        start = end;
    }
    placeText(picture, left - 6, bandTop + 12, "gearbox", Anchor::End, plain,
              " fill=\"" + std::string(axisColour) + "\"");
    picture.svg += "</g>\n";
}

// The subtitles of the frame that the frame before did not show, joined.
std::string appearingSubtitles(const std::vector<PlotFrame> &frames, std::size_t i) {
    // With "A" in the frame before and "A", "B", "B", "C" in this one, the label is "B / C". A
    // subtitle that is away for one frame and then returns counts as appearing again.
    std::vector<std::string> appearing;
    for (const std::string &subtitle : frames[i].subtitles)
        if (!(i > 0 && contains(frames[i - 1].subtitles, subtitle)) &&
            !contains(appearing, subtitle))
            appearing.push_back(subtitle);
    std::string label;
    for (const std::string &subtitle : appearing) label += (label.empty() ? "" : " / ") + subtitle;
    return label;
}

// Each appearing subtitle as a label above the speed panel, in the first row
// where it fits after the row's last label, so that every row reads in frame
// order: to the right of its marker, or, where that runs off the picture, to
// its left. A label with no room is left out; its marker stays.
void drawSubtitleLabels(Picture &picture, const std::vector<PlotFrame> &frames,
                        const FrameAxis &axis) {
    picture.svg += "<g id=\"subtitles\" fill=\"" + std::string(labelColour) + "\">\n";
    // The x from which each row is free. It adds frame order to the overlap test of placeText,
    // which alone would let a later label slip in to the left of an earlier one.
    double rowEnd[labelRows];
    std::fill(std::begin(rowEnd), std::end(rowEnd), 0.0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Made printable here already, because the width and the box below are measured before
        // placeText sees the text.
        const std::string label = escapedText(appearingSubtitles(frames, i));
        if (label.empty()) continue;
        ++picture.leftOut.subtitleCount;
        const double x = axis.centre(i);
        // Measured against the picture's edge and not the plot's, so a label may use the right
        // margin. A label turned to the left often reaches back over the row's last one and then
        // moves to a lower row.
        const bool toTheLeft = x + 2 + textWidth(label, plain) > width;
        const Anchor anchor = toTheLeft ? Anchor::End : Anchor::Start;
        const double textX = toTheLeft ? x - 2 : x + 2;
        // Also the sign that no row took the label: 90, while the four rows give 47, 61, 75 and
        // 89. A change to the layout must keep these apart, or the count of left out subtitles
        // goes wrong.
        double markerTop = speedTop - 6;
        for (int row = 0; row < labelRows; ++row) {
            const double y = labelTop + (row + 1) * labelRow - 3;
            const LabelBox box = textBox(label, textX, y, anchor, plain);
            if (box.x0 < rowEnd[row] || !placeText(picture, textX, y, label, anchor, plain))
                continue;
            // 6 px of air before the next label of this row. The marker then starts just below the
            // text, at y + 2, and runs down to the speed panel.
            rowEnd[row] = box.x1 + 6;
            markerTop = y + 2;
            break;
        }
        if (markerTop == speedTop - 6) ++picture.leftOut.subtitles;
        line(picture.svg, x, markerTop, x, speedTop, markerColour, " stroke-dasharray=\"2 2\"");
    }
    picture.svg += "</g>\n";
}

// Frame numbers under the axis, at a round step wide enough for the longest
// of them; one that would still touch its neighbour is left out.
void drawFrameAxis(Picture &picture, std::size_t count, const FrameAxis &axis) {
    picture.svg += "<g id=\"frame-axis\" fill=\"" + std::string(axisColour) + "\">\n";
    line(picture.svg, left, axisTop, left + plotWidth, axisTop, axisColour);
    // The last frame's number is the widest, so its width plus 8 px is enough for any of them.
    const double room = textWidth(std::to_string(count), plain) + 8;
    double every =
        std::max(1.0, niceStep(static_cast<double>(std::max<std::size_t>(count, 1)), 12));
    while (every * axis.step < room) every = niceStep(every * 2, 1);
    // A step of 2.5, as for 30 frames, is cut to 2 here. `every` is at least 1, so the remainder
    // below never divides by zero.
    const auto step = static_cast<std::size_t>(every);
    for (std::size_t frame = 1; frame <= count; ++frame) {
        // Frame 1 is always marked, then the multiples of the step: with a step of 10 that is 1,
        // 10, 20 and so on.
        if (frame != 1 && frame % step != 0) continue;
        const double x = axis.centre(frame - 1);
        line(picture.svg, x, axisTop, x, axisTop + 4, axisColour);
        // The result is ignored: a number that would overlap, such as the one right after frame 1,
        // is dropped while its tick stays.
        placeText(picture, x, axisTop + 16, std::to_string(frame), Anchor::Middle, plain);
    }
    placeText(picture, left + plotWidth / 2.0, axisTop + 34, "frame", Anchor::Middle, plain);
    picture.svg += "</g>\n";
}

// What the picture shows, so that its legend names that and nothing more.
struct Shown {
    bool speed = false, nanSpeed = false, cap = false, floor = false, gear = false;
    bool on = false, off = false, engineOff = false, wait = false, subtitle = false;
};

// Uses the same tests as the drawing functions, stallFloor and appearingSubtitles among them, so
// the legend can't name something that was not drawn. Keep the two in step when either changes.
Shown shownIn(const std::vector<PlotFrame> &frames) {
    Shown shown;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PlotFrame &frame = frames[i];
        (std::isfinite(frame.speed) ? shown.speed : shown.nanSpeed) = true;
        shown.cap = shown.cap || frame.cap.has_value();
        shown.floor = shown.floor || stallFloor(frame).has_value();
        shown.gear = shown.gear || frame.gear != 0;
        (frame.gearboxOn ? shown.on : shown.off) = true;
        shown.engineOff = shown.engineOff || frame.engineOffs > 0;
        shown.wait = shown.wait || !frame.waits.empty();
        shown.subtitle = shown.subtitle || !appearingSubtitles(frames, i).empty();
    }
    return shown;
}

void drawLegend(Picture &picture, const std::vector<PlotFrame> &frames, const SpeedScale &scale) {
    const Shown shown = shownIn(frames);
    picture.svg += "<g id=\"legend\" fill=\"" + std::string(labelColour) + "\">\n";
    double x = left;
    double y = legendTop;
    // An entry is 30 px for the symbol, then the text and 16 px of air. One that would pass x =
    // 936 moves to the next row before it is drawn. `x` and `y` are shared by the calls below, so
    // their order is the order in the legend.
    const auto entry = [&](bool isShown, const std::string &symbol, const std::string &label) {
        if (!isShown) return;
        const double entryWidth = 30 + textWidth(label, plain) + 16;
        if (x + entryWidth > width - right) {
            x = left;
            y += legendRow;
        }
        // Symbols are drawn around their own origin, within 24 px to its right and centred on y =
        // 0, and moved into place as a group.
        picture.svg +=
            "<g transform=\"translate(" + number(x) + " " + number(y) + ")\">" + symbol + "</g>\n";
        placeText(picture, x + 30, y + 4, label, Anchor::Start, plain);
        x += entryWidth;
    };
    // Starts with the quote that closes the stroke colour written before it.
    const std::string stroke = "\" stroke-width=\"2\"";
    entry(shown.speed, "<path d=\"M0 0 H24\" stroke=\"" + std::string(speedColour) + stroke + "/>",
          "speed (scenario)");
    entry(shown.nanSpeed,
          "<circle cx=\"12\" cy=\"0\" r=\"3\" fill=\"none\" stroke=\"" + std::string(speedColour) +
              "\"/>",
          "speed nan");
    entry(shown.cap,
          "<path d=\"M0 0 H24\" stroke=\"" + std::string(capColour) + stroke +
              " stroke-dasharray=\"6 3\"/>",
          scale.aboveLabel.empty() ? "cap in force"
                                   : "cap in force (above the scale: its value on the left)");
    entry(shown.floor,
          "<path d=\"M0 0 H24\" stroke=\"" + std::string(floorColour) +
              "\" stroke-width=\"1.5\" stroke-dasharray=\"2 3\"/>",
          "stall floor of the gear shown");
    entry(shown.gear,
          "<path d=\"M0 4 H12 V-4 H24\" fill=\"none\" stroke=\"" + std::string(gearColour) +
              stroke + "/>",
          "gear last shown");
    // The two swatches sit side by side, at 0 to 11 and 13 to 24, so that both fit into one
    // symbol. Each keeps its place when the other is missing.
    const std::string onSwatch = "<rect x=\"0\" y=\"-6\" width=\"11\" height=\"12\" fill=\"" +
                                 std::string(onColour) + "\"/>";
    const std::string offSwatch = "<rect x=\"13\" y=\"-6\" width=\"11\" height=\"12\" fill=\"" +
                                  std::string(offColour) + "\"/>";
    entry(shown.on || shown.off, (shown.on ? onSwatch : "") + (shown.off ? offSwatch : ""),
          shown.on && shown.off ? "gearbox on / off"
          : shown.on            ? "gearbox on"
                                : "gearbox off");
    entry(shown.engineOff,
          "<path d=\"M7 -5 L17 5 M7 5 L17 -5\" stroke=\"" + std::string(engineOffColour) +
              "\" stroke-width=\"2.5\"/>",
          "engine off");
    entry(shown.wait, "<path d=\"M7 -4 H17 L12 4 Z\" fill=\"" + std::string(waitColour) + "\"/>",
          "wait");
    entry(shown.subtitle,
          "<path d=\"M12 -6 V6\" stroke=\"" + std::string(markerColour) +
              "\" stroke-dasharray=\"2 2\"/>",
          "subtitle that appears");
    picture.svg += "</g>\n";
}

// "left out for room: 3 of 40 subtitles, ...", or "" when every label fits.
std::string leftOutNote(const LeftOut &out) {
    std::string note;
    // A kind with nothing missing is skipped, and the opening words are written once, by the first
    // kind that has something to report: "labels left out for room: 3 of 40 subtitles, 1 of 7
    // waits".
    const auto add = [&](std::size_t missing, std::size_t of, const char *what) {
        if (missing == 0) return;
        note += (note.empty() ? "labels left out for room: " : ", ") + std::to_string(missing) +
                " of " + std::to_string(of) + " " + what;
    };
    add(out.subtitles, out.subtitleCount, "subtitles");
    add(out.waits, out.waitCount, "waits");
    add(out.engineOffs, out.engineOffCount, "engine-off counts");
    return note;
}

// `text` cut, at a character's start, to fit `room` px with "..." after it.
std::string fitted(const std::string &text, double room, const TextStyle &style) {
    // A text that fits comes back as it is, without dots. With too little room even for the dots
    // the result is "..." alone, which may then be wider than `room`.
    if (textWidth(text, style) <= room) return text;
    std::string cut = text;
    while (!cut.empty() && textWidth(cut + "...", style) > room) {
        cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
            cut.pop_back();
        // The lead byte goes with its continuation bytes, so no half character is left: for "é",
        // the bytes C3 A9, pop_back takes A9 and this line takes C3.
        if (!cut.empty() && static_cast<unsigned char>(cut.back()) >= 0xC0) cut.pop_back();
    }
    return cut + "...";
}

// The title on the left and, when labels were left out, the note on the right.
void drawTitle(Picture &picture, const std::string &title, std::size_t frames) {
    // Reads the final counts, so this must run after every function that adds to leftOut.
    const std::string note = leftOutNote(picture.leftOut);
    double noteStart = width - right;
    if (!note.empty()) {
        placeText(picture, width - right, titleBaseline, note, Anchor::End, plain,
                  " fill=\"" + std::string(noteColour) + "\"");
        // The title has to end 12 px before the note; without a note it may run to the right
        // margin.
        noteStart -= textWidth(note, plain) + 12;
    }
    const std::string count = ": " + std::to_string(frames) + (frames == 1 ? " frame" : " frames");
    // Only the name is shortened. The frame count's width is set aside first, so a long title
    // can't push it out.
    const std::string name =
        fitted(title, noteStart - left - textWidth(count, titleStyle), titleStyle);
    placeText(picture, left, titleBaseline, name + count, Anchor::Start, titleStyle,
              " fill=\"#222222\"");
}

} // namespace

namespace {

// Cap, gear and gearbox state hold until an event changes them, so they are carried over from the
// frame before. Subtitles, waits and engine-offs belong to one frame and are not.
void beginFrame(DrivePlot &plot, float speed) {
    PlotFrame frame;
    if (!plot.frames.empty()) {
        const PlotFrame &before = plot.frames.back();
        frame.cap = before.cap;
        frame.gear = before.gear;
        frame.gearboxOn = before.gearboxOn;
    }
    frame.speed = speed;
    // The new frame is built apart and added last: adding can move the vector's elements and would
    // leave `before` dangling.
    plot.frames.push_back(frame);
}

// What the plugin's own notices mean for the picture: a gear's (the first
// gear 1), or the switch's, which shows no gear.
void showSubtitle(PlotFrame &frame, const std::string &shown) {
    frame.subtitles.push_back(shown);
    for (std::size_t gear = 0; gear < gearCount; ++gear)
        if (shown == shownSubtitle(gearLimits[gear].notice))
            return void(frame.gear = static_cast<int>(gear) + 1);
    const bool enabled = shown == shownSubtitle(enabledNotice);
    if (!enabled && shown != shownSubtitle(disabledNotice)) return;
    frame.gearboxOn = enabled;
    frame.gear = 0;
}

} // namespace

void plotTraceEvent(DrivePlot &plot, const TraceEvent &event) {
    if (event.kind == TraceEventKind::Frame) {
        beginFrame(plot, event.world != nullptr ? event.world->speed : 0.0f);
        return;
    }
    if (plot.frames.empty()) return; // scriptRegister, before the first frame
    PlotFrame &frame = plot.frames.back();
    const PlayerView seen = playerViewOf(event);
    switch (seen.kind) {
    case PlayerView::Kind::Subtitle: showSubtitle(frame, seen.subtitle); break;
    case PlayerView::Kind::Cap:
        if (std::isfinite(seen.cap)) frame.cap = seen.cap;
        break;
    case PlayerView::Kind::EngineOff: ++frame.engineOffs; break;
    case PlayerView::Kind::Wait: frame.waits.push_back(seen.wait); break;
    case PlayerView::Kind::Nothing:
    case PlayerView::Kind::EngineOn:
    case PlayerView::Kind::UnknownCall: break;
    }
}

std::string drivePlotSvg(const DrivePlot &plot, const std::string &title) {
    const std::vector<PlotFrame> &frames = plot.frames;
    // An empty plot is treated as one frame to avoid dividing by zero. It gives a picture with
    // axes and a title, but no lines.
    const FrameAxis axis{static_cast<double>(plotWidth) /
                         static_cast<double>(std::max<std::size_t>(frames.size(), 1))};
    const SpeedScale scale = speedScale(frames);
    Picture picture;
    picture.svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                  "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " +
                  std::to_string(width) + " " + std::to_string(height) +
                  "\" font-family=\"sans-serif\" font-size=\"11\">\n";
    picture.svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // The labels that are always there take their room first.
    drawLegend(picture, frames, scale);
    drawSpeedAxis(picture, scale);
    drawGearPanel(picture, frames, axis);
    drawGearboxBand(picture, frames, axis);
    drawFrameAxis(picture, frames.size(), axis);
    // The lines take no label room, so their place matters for painting only: over the grid and
    // under the markers.
    drawSpeedLines(picture, frames, axis, scale);
    // From here on labels compete for the room that is left, subtitles first, then engine-off
    // counts, then waits. A different order would change which of them are dropped.
    drawSubtitleLabels(picture, frames, axis);
    drawMarkers(picture, frames, axis, scale);
    drawWaitRow(picture, frames, axis);
    drawTitle(picture, title, frames.size());
    picture.svg += "</svg>\n";
    return picture.svg;
}
