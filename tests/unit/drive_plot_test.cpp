// The picture of run --plot: what it gathers from the run's events frame by
// frame, and the SVG it draws from that.
#include "sim/drive_plot.h"

#include "sim/plot_labels.h"

#include "sim_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Joins the simulated drive to the picture: each trace event is folded into plot as it arrives, so
// the tests can look at the gathered frames without keeping the events.
struct PlotSink : TraceSink {
    DrivePlot plot;
    void take(const TraceEvent &event) override { plotTraceEvent(plot, event); }
};

// The picture's frames of the calls `play` makes.
DrivePlot plotOf(const std::function<void(SimDrive &)> &play) {
    // Declared before drive, so it is destroyed after it and outlasts the drive that reports to
    // it.
    PlotSink sink;
    SimDrive drive(sink);
    play(drive);
    return sink.plot;
}

// Every attribute value of the picture: where a coordinate that is not a
// number would show.
bool attributesAreFinite(const std::string &svg) {
    // Steps from one equals sign and quote to the next, and takes the value up to the closing
    // quote.
    for (std::size_t open = svg.find("=\""); open != std::string::npos;
         open = svg.find("=\"", open + 1)) {
        const std::size_t close = svg.find('"', open + 2);
        const std::string value = svg.substr(open + 2, close - open - 2);
        // Searching for a part of the value also catches a bad number inside a long path or one
        // with a minus sign. Text between tags is not looked at, so a legend entry that says nan
        // does no harm.
        if (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos)
            return false;
    }
    return true;
}

// Cap, gear and switch state are carried from frame to frame until a call changes them, while
// subtitles and waits belong to the frame they were made in. Frame 2 makes no such call and must
// still show cap 12 and gear 1 from frame 1.
TEST(DrivePlot, CarriesCapAndGearAndFollowsTheSwitchNotices) {
    const DrivePlot plot = plotOf([](SimDrive &d) {
        // Comes before the first frame and must not add one: six frameAt calls give six frames.
        simScriptRegister(nullptr, nullptr);
        d.frameAt(1);
        d.host.setEntityMaxSpeed(7, 12);
        d.host.showSubtitle("Gear: 1");
        d.host.scriptWait(75);
        d.frameAt(2);
        d.host.scriptWait(0);
        d.frameAt(3);
        d.host.showSubtitle("Gear: 3");
        d.host.setEntityMaxSpeed(7, 46);
        d.frameAt(4);
        // The switch-off notice takes the gear back to 0 as well as turning the gearbox off. The
        // notice that turns it on leaves the gear at 0, so frame 5 expects 0 and frame 6, with its
        // own gear notice, expects 1.
        d.host.showSubtitle("Korvane ~r~Disabled~w~!");
        // The cap is followed whatever vehicle it is set for: this call names 0 instead of 7 and
        // still moves the line to 9999.
        d.host.setEntityMaxSpeed(0, 9999);
        d.host.scriptWait(0);
        d.frameAt(5);
        d.host.showSubtitle("Korvane ~g~Enabled~w~!");
        d.frameAt(6);
        d.host.showSubtitle("Gear: 1");
    });
    ASSERT_EQ(plot.frames.size(), 6u);
    // What each frame holds once all its calls are in: frame 3 starts with cap 12 and gear 1 but
    // is expected at 46 and 3.
    const struct {
        float cap;
        int gear;
        bool on;
    } expected[] = {{12, 1, true},    {12, 1, true},   {46, 3, true},
                    {9999, 0, false}, {9999, 0, true}, {9999, 1, true}};
    for (std::size_t i = 0; i < plot.frames.size(); ++i) {
        const PlotFrame &frame = plot.frames[i];
        // Stops the test here when there is no cap, since the next line dereferences it.
        ASSERT_TRUE(frame.cap.has_value()) << i;
        EXPECT_EQ(*frame.cap, expected[i].cap) << i;
        EXPECT_EQ(frame.gear, expected[i].gear) << i;
        EXPECT_EQ(frame.gearboxOn, expected[i].on) << i;
        EXPECT_EQ(frame.speed, static_cast<float>(i + 1)) << i;
    }
    // The colour codes between tildes are taken out before the text is kept.
    EXPECT_EQ(plot.frames[3].subtitles, std::vector<std::string>{"Korvane Disabled!"});
    EXPECT_EQ(plot.frames[0].waits, std::vector<std::uint32_t>{75});
    EXPECT_TRUE(plot.frames[1].waits.empty()); // scriptWait 0 ends every pass: no marker
}

// The second argument tells the two apart: 0 is off and is counted, 1 is on and is not. Two offs
// in one frame count as 2, and the count starts again from 0 in the next frame.
TEST(DrivePlot, CountsEngineOffsButNotEngineOns) {
    const DrivePlot plot = plotOf([](SimDrive &d) {
        d.frame();
        d.host.setVehicleEngineOn(7, 0, 0);
        d.host.setVehicleEngineOn(7, 0, 0);
        d.frame();
        d.host.setVehicleEngineOn(7, 1, 0);
    });
    EXPECT_EQ(plot.frames[0].engineOffs, 2u);
    EXPECT_EQ(plot.frames[1].engineOffs, 0u);
    EXPECT_FALSE(plot.frames[0].cap.has_value()); // no cap set yet: no cap line
}

TEST(DrivePlot, DrawsEverySeriesAndALegend) {
    const DrivePlot plot = plotOf([](SimDrive &d) {
        d.frameAt(5);
        d.host.showSubtitle("Gear: 1");
        d.host.setEntityMaxSpeed(7, 12);
        d.host.scriptWait(75);
        // A speed that is not a number reaches the drawing code, where plain arithmetic would
        // carry it into the coordinates.
        d.frameAt(std::numeric_limits<float>::quiet_NaN());
        d.host.setVehicleEngineOn(7, 0, 0);
    });
    // The title holds markup characters on purpose: unescaped, they would break the SVG, so they
    // are expected as entities.
    const std::string svg = drivePlotSvg(plot, "a <drive> & more");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    // Asking for the M right after the opening quote shows that the path has a first point and is
    // not merely an empty element.
    for (const char *part : {"id=\"speed\" d=\"M", "id=\"cap\" d=\"M", "id=\"gear\" d=\"M",
                             "id=\"gearbox\"", "id=\"subtitles\"", ">Gear: 1</text>", "75 ms",
                             "id=\"legend\"", "a &lt;drive&gt; &amp; more: 2 frames", "<circle"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
    EXPECT_TRUE(attributesAreFinite(svg)); // the NaN speed is a gap and a marker
}

TEST(DrivePlot, ASubtitleIsLabelledWhereItAppearsOnly) {
    const DrivePlot plot = plotOf([](SimDrive &d) {
        for (int i = 1; i <= 4; ++i) {
            d.frame();
            // Frame 2 repeats the text of frame 1 and so counts as the same showing, without a
            // second label. Frame 3 breaks it off, which makes frame 4 a new one.
            if (i != 3) d.host.showSubtitle("Gear: 1");
        }
    });
    const std::string svg = drivePlotSvg(plot, "labels");
    std::size_t labels = 0;
    for (std::size_t at = svg.find(">Gear: 1<"); at != std::string::npos;
         at = svg.find(">Gear: 1<", at + 1))
        ++labels;
    EXPECT_EQ(labels, 2u); // frames 1 and 4, where it shows again after a frame without it
}

// The x and y of each <text> whose content is `content`, in order.
std::vector<std::pair<double, double>> textPositions(const std::string &svg,
                                                     const std::string &content) {
    std::vector<std::pair<double, double>> out;
    // The bracket in front and the closing tag behind make this match the whole content, not a
    // longer text that contains it.
    const std::string end = ">" + content + "</text>";
    for (std::size_t at = svg.find(end); at != std::string::npos; at = svg.find(end, at + 1)) {
        // Goes back from the content to the start of its own tag. The 9 skipped below is the
        // length of the searched text, and x must be the first attribute for it to be found.
        const std::size_t open = svg.rfind("<text x=\"", at);
        const double x = std::stod(svg.substr(open + 9));
        // Takes the first y and quote after the tag opens, so y must stand before any attribute
        // whose name ends in that letter, such as font-family. std::stod stops by itself at the
        // closing quote.
        const double y = std::stod(svg.substr(svg.find("y=\"", open) + 3));
        out.emplace_back(x, y);
    }
    return out;
}

// Frames that each show `subtitle` anew, and one frame without it in between.
DrivePlot flickering(std::size_t frames, const char *subtitle) {
    return plotOf([&](SimDrive &d) {
        for (std::size_t i = 1; i <= frames; ++i) {
            d.frame();
            // Odd frames show the text, so 8 frames make 4 appearances and 600 make 300. The even
            // ones end each showing; without them the whole drive would count as one.
            if (i % 2 == 1) d.host.showSubtitle(subtitle);
        }
    });
}

TEST(DrivePlot, ASwitchAtTheRightEdgeReadsInFrameOrder) {
    // Off in the last frame but one, on again in the last: the later label
    // may not stand to the left of the earlier one in the same row.
    const DrivePlot plot = plotOf([](SimDrive &d) {
        // The notice after this loop falls in frame 40, the last one begun, and the other in frame
        // 41. A frame is then 872 / 41, about 21 px wide, so the two markers stand close together
        // at the edge.
        for (int i = 1; i <= 40; ++i) d.frame();
        d.host.showSubtitle("Korvane ~r~Disabled~w~!");
        d.frame();
        d.host.showSubtitle("Korvane ~g~Enabled~w~!");
    });
    const std::string svg = drivePlotSvg(plot, "edge");
    const auto off = textPositions(svg, "Korvane Disabled!");
    const auto on = textPositions(svg, "Korvane Enabled!");
    ASSERT_EQ(off.size(), 1u);
    ASSERT_EQ(on.size(), 1u);
    // Both run off the right unless drawn to the left of their markers.
    EXPECT_NE(svg.find("text-anchor=\"end\">Korvane Enabled!"), std::string::npos);
    EXPECT_NE(on[0].second, off[0].second); // the later one takes the next row
}

TEST(DrivePlot, LabelsWithoutRoomAreLeftOutCountedAndKeepTheirMarkers) {
    const std::size_t frames = 600;
    const std::string svg = drivePlotSvg(flickering(frames, "Gear: 3"), "crowded");
    const std::size_t drawn = textPositions(svg, "Gear: 3").size();
    const std::size_t shown = frames / 2;
    // Makes sure the drive really is crowded. Were all 300 labels drawn, there would be nothing
    // left out for the note below to count.
    ASSERT_LT(drawn, shown);
    EXPECT_NE(svg.find("labels left out for room: " + std::to_string(shown - drawn) + " of " +
                       std::to_string(shown) + " subtitles"),
              std::string::npos);
    std::size_t markers = 0;
    for (std::size_t at = svg.find("stroke=\"#999999\" stroke-dasharray=\"2 2\"/>");
         at != std::string::npos; at = svg.find("stroke=\"#999999\" stroke-dasharray", at + 1))
        ++markers;
    EXPECT_EQ(markers, shown + 1); // one a subtitle, and the legend's
}

TEST(DrivePlot, EveryLabelFitsOnAQuietDrive) {
    // Eight frames over 872 px are 109 px each, so labels two frames apart start 218 px from one
    // another. With all of them drawn, the note about labels left out must be absent too.
    const std::string svg = drivePlotSvg(flickering(8, "Gear: 1"), "quiet");
    EXPECT_EQ(textPositions(svg, "Gear: 1").size(), 4u);
    EXPECT_EQ(svg.find("left out"), std::string::npos);
}

TEST(DrivePlot, DrawsTheStallFloorOfTheGearShownWhileOn) {
    // First gear has no floor; third's is 22 m/s; off, none is in force.
    const DrivePlot plot = plotOf([](SimDrive &d) {
        d.frameAt(0);
        d.host.showSubtitle("Gear: 1");
        d.frameAt(30);
        d.host.showSubtitle("Gear: 3");
        d.frameAt(30);
        d.host.showSubtitle("Korvane ~r~Disabled~w~!");
    });
    const std::string svg = drivePlotSvg(plot, "floor");
    const std::size_t at = svg.find("id=\"floor\" d=\"");
    ASSERT_NE(at, std::string::npos);
    // The 14 skips the searched text itself, which leaves the path data up to its closing quote.
    const std::string path = svg.substr(at + 14, svg.find('"', at + 14) - at - 14);
    // One piece, over frame 2 alone: 872 px / 3 frames from x = 64.
    EXPECT_EQ(path.rfind("M354.7 ", 0), 0u) << path;
    // A second M would start another piece, meaning that a floor was also drawn in first gear or
    // after the switch-off.
    EXPECT_EQ(path.find('M', 1), std::string::npos) << path;
    // The right end of frame 2: 64 + 2 * 872 / 3 = 645.3.
    EXPECT_NE(path.find(" H645.3"), std::string::npos) << path;
}

// The legend's labels, in order.
std::vector<std::string> legendOf(const std::string &svg) {
    std::vector<std::string> labels;
    const std::size_t start = svg.find("<g id=\"legend\"");
    // The last label is followed directly by the end of its group, which marks where the legend
    // stops.
    const std::size_t end = svg.find("</text>\n</g>", start);
    // When no further text is found, find gives npos, the largest value of its type, so this one
    // comparison ends the loop in that case as well.
    for (std::size_t at = svg.find("<text", start); at < end; at = svg.find("<text", at + 1)) {
        const std::size_t open = svg.find('>', at) + 1;
        labels.push_back(svg.substr(open, svg.find('<', open) - open));
    }
    return labels;
}

TEST(DrivePlot, TheLegendNamesOnlyWhatThePictureShows) {
    // The second case's lambda captures this by reference, so it has to live until the loop has
    // played the cases.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char *name;
        std::function<void(SimDrive &)> play;
        std::vector<std::string> legend;
    } cases[] = {
        {"a quiet drive in first",
         [](SimDrive &d) {
             d.frameAt(5);
             d.host.setEntityMaxSpeed(7, 12);
         },
         {"speed (scenario)", "cap in force", "gearbox on"}},
        {"a speed that is not a number, a gear, an engine-off and a wait",
         [&](SimDrive &d) {
             d.frameAt(nan);
             d.host.showSubtitle("Gear: 2");
             d.host.setEntityMaxSpeed(7, 25);
             d.host.scriptWait(75);
             d.frameAt(3);
             d.host.setVehicleEngineOn(7, 0, 0);
         },
         {"speed (scenario)", "speed nan", "cap in force", "stall floor of the gear shown",
          "gear last shown", "gearbox on", "engine off", "wait", "subtitle that appears"}},
        {"switched off, the cap above the scale",
         [](SimDrive &d) {
             d.frameAt(5);
             d.host.showSubtitle("Korvane ~r~Disabled~w~!");
             d.host.setEntityMaxSpeed(0, 9999);
             d.frameAt(5);
             d.host.showSubtitle("Korvane ~g~Enabled~w~!");
         },
         {"speed (scenario)", "cap in force (above the scale: its value on the left)",
          "gearbox on / off", "subtitle that appears"}},
    };
    // Whole lists are compared, so an entry too many fails just as a missing or misplaced one
    // does. The quiet drive has no stall floor entry because first gear has none, and no gear
    // entry because no gear notice was shown.
    for (const auto &c : cases)
        EXPECT_EQ(legendOf(drivePlotSvg(plotOf(c.play), "legend")), c.legend) << c.name;
}

// The largest y of a path of M, H and V steps.
double lowestPoint(const std::string &svg, const std::string &id) {
    const std::size_t at = svg.find("id=\"" + id + "\" d=\"");
    // The end is searched from the opening quote of the path data; starting earlier would stop at
    // the quote and space that follow the id. The data must have another attribute after it.
    const std::string path = svg.substr(at, svg.find("\" ", at + id.size() + 8) - at);
    // SVG counts y downwards, so the lowest point on the picture has the largest y. A path without
    // points leaves 0.
    double lowest = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // V carries a new y and M has one after its x. H keeps the y it had, so it can be passed
        // over.
        if (path[i] == 'V') lowest = std::max(lowest, std::stod(path.substr(i + 1)));
        if (path[i] == 'M') {
            const std::size_t space = path.find(' ', i);
            lowest = std::max(lowest, std::stod(path.substr(space + 1)));
        }
    }
    return lowest;
}

TEST(DrivePlot, WaitLabelsKeepAGapInARowOfTheirOwn) {
    // A wait every frame, a speed and a cap in every frame, at the panel's foot.
    const std::size_t frames = 200;
    // With 200 frames on 872 px a frame is under 5 px wide, so the labels cannot all fit and some
    // must be dropped.
    const std::string svg = drivePlotSvg(plotOf([&](SimDrive &d) {
                                             for (std::size_t i = 0; i < frames; ++i) {
                                                 d.frameAt(0);
                                                 d.host.setEntityMaxSpeed(7, 0);
                                                 d.host.scriptWait(75);
                                             }
                                         }),
                                         "waits");
    const auto labels = textPositions(svg, "75 ms");
    // At least two labels are needed to measure a gap, and fewer than one a frame to show that
    // some were left out.
    ASSERT_GT(labels.size(), 1u);
    ASSERT_LT(labels.size(), frames);
    // Measured in the size the labels are drawn in; another style here would make the gap check
    // below too strict or too loose.
    const double labelWidth = textWidth("75 ms", TextStyle{9, false});
    const double lowest = std::max(lowestPoint(svg, "speed"), lowestPoint(svg, "cap"));
    for (std::size_t i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(labels[i].second, labels[0].second) << i;               // one row
        // The y of SVG text is its baseline, so the label reaches up from there: 9 * 1901 / 2048
        // is about 8.35 px, and that height must still clear the lower of the two lines by more
        // than 1 px.
        EXPECT_GT(labels[i].second - 9 * 1901.0 / 2048, lowest + 1) << i; // under both lines
        if (i > 0) {
            // Start to start, so one label's width plus 2 leaves at least 2 px free between
            // neighbours.
            EXPECT_GE(labels[i].first - labels[i - 1].first, labelWidth + 2) << i;
        }
    }
    EXPECT_NE(svg.find(std::to_string(frames - labels.size()) + " of " + std::to_string(frames) +
                       " waits"),
              std::string::npos);
}

// With no frames, a width per frame would be a division by zero, which would show as inf or nan in
// an attribute. The title and its count must appear all the same.
TEST(DrivePlot, NoFramesStillMakesAPicture) {
    const std::string svg = drivePlotSvg(DrivePlot{}, "empty");
    EXPECT_NE(svg.find("empty: 0 frames"), std::string::npos);
    EXPECT_TRUE(attributesAreFinite(svg));
}

} // namespace
