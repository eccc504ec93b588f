// The picture of run --plot: what it gathers from the trace frame by frame,
// and the SVG it draws from that.
#include "sim/drive_plot.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Frames split at "frame" lines; each gets the speed given for it.
DrivePlot plotOf(const std::string &trace, const std::vector<float> &speeds) {
    DrivePlot plot;
    std::istringstream lines(trace);
    std::size_t frame = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("frame ", 0) == 0) plotBeginFrame(plot, speeds.at(frame++));
        plotTraceLine(plot, line);
    }
    return plot;
}

// Every attribute value of the picture: where a coordinate that is not a
// number would show.
bool attributesAreFinite(const std::string &svg) {
    for (std::size_t open = svg.find("=\""); open != std::string::npos;
         open = svg.find("=\"", open + 1)) {
        const std::size_t close = svg.find('"', open + 2);
        const std::string value = svg.substr(open + 2, close - open - 2);
        if (value.find("nan") != std::string::npos || value.find("inf") != std::string::npos)
            return false;
    }
    return true;
}

TEST(DrivePlot, CarriesCapAndGearAndFollowsTheSwitchNotices) {
    const DrivePlot plot = plotOf("scriptRegister\n"
                                  "frame 1\nsetEntityMaxSpeed 7 12\naddSubtitleText \"Gear: 1\"\n"
                                  "scriptWait 75\n"
                                  "frame 2\nscriptWait 0\n"
                                  "frame 3\naddSubtitleText \"Gear: 3\"\nsetEntityMaxSpeed 7 46\n"
                                  "frame 4\naddSubtitleText \"Korvane ~r~Disabled~w~!\"\n"
                                  "setEntityMaxSpeed 0 9999\nscriptWait 0\n"
                                  "frame 5\naddSubtitleText \"Korvane ~g~Enabled~w~!\"\n"
                                  "frame 6\naddSubtitleText \"Gear: 1\"\n",
                                  {1, 2, 3, 4, 5, 6});
    ASSERT_EQ(plot.frames.size(), 6u);
    const struct {
        float cap;
        int gear;
        bool on;
    } expected[] = {{12, 1, true},    {12, 1, true},   {46, 3, true},
                    {9999, 0, false}, {9999, 0, true}, {9999, 1, true}};
    for (std::size_t i = 0; i < plot.frames.size(); ++i) {
        const PlotFrame &frame = plot.frames[i];
        ASSERT_TRUE(frame.cap.has_value()) << i;
        EXPECT_EQ(*frame.cap, expected[i].cap) << i;
        EXPECT_EQ(frame.gear, expected[i].gear) << i;
        EXPECT_EQ(frame.gearboxOn, expected[i].on) << i;
        EXPECT_EQ(frame.speed, static_cast<float>(i + 1)) << i;
    }
    EXPECT_EQ(plot.frames[3].subtitles, std::vector<std::string>{"Korvane Disabled!"});
    EXPECT_EQ(plot.frames[0].waits, std::vector<std::uint32_t>{75});
    EXPECT_TRUE(plot.frames[1].waits.empty()); // scriptWait 0 ends every pass: no marker
}

TEST(DrivePlot, CountsEngineOffsButNotEngineOns) {
    const DrivePlot plot = plotOf("frame 1\nsetVehicleEngineOn 7 0 0\nsetVehicleEngineOn 7 0 0\n"
                                  "frame 2\nsetVehicleEngineOn 7 1 0\n",
                                  {0, 0});
    EXPECT_EQ(plot.frames[0].engineOffs, 2u);
    EXPECT_EQ(plot.frames[1].engineOffs, 0u);
    EXPECT_FALSE(plot.frames[0].cap.has_value()); // no cap set yet: no cap line
}

TEST(DrivePlot, DrawsEverySeriesAndALegend) {
    const DrivePlot plot = plotOf("frame 1\naddSubtitleText \"Gear: 1\"\nsetEntityMaxSpeed 7 12\n"
                                  "scriptWait 75\nframe 2\nsetVehicleEngineOn 7 0 0\n",
                                  {5, std::numeric_limits<float>::quiet_NaN()});
    const std::string svg = drivePlotSvg(plot, "a <drive> & more");
    EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    for (const char *part : {"id=\"speed\" d=\"M", "id=\"cap\" d=\"M", "id=\"gear\" d=\"M",
                             "id=\"gearbox\"", "id=\"subtitles\"", ">Gear: 1</text>", "75 ms",
                             "id=\"legend\"", "a &lt;drive&gt; &amp; more: 2 frames", "<circle"})
        EXPECT_NE(svg.find(part), std::string::npos) << part;
    EXPECT_TRUE(attributesAreFinite(svg)); // the NaN speed is a gap and a marker
}

TEST(DrivePlot, ASubtitleIsLabelledWhereItAppearsOnly) {
    const DrivePlot plot = plotOf("frame 1\naddSubtitleText \"Gear: 1\"\n"
                                  "frame 2\naddSubtitleText \"Gear: 1\"\n"
                                  "frame 3\n"
                                  "frame 4\naddSubtitleText \"Gear: 1\"\n",
                                  {0, 0, 0, 0});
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
    const std::string end = ">" + content + "</text>";
    for (std::size_t at = svg.find(end); at != std::string::npos; at = svg.find(end, at + 1)) {
        const std::size_t open = svg.rfind("<text x=\"", at);
        const double x = std::stod(svg.substr(open + 9));
        const double y = std::stod(svg.substr(svg.find("y=\"", open) + 3));
        out.emplace_back(x, y);
    }
    return out;
}

// Frames that each show `subtitle` anew, and one frame without it in between.
std::string flickeringTrace(std::size_t frames, const std::string &subtitle) {
    std::string trace;
    for (std::size_t i = 1; i <= frames; ++i) {
        trace += "frame " + std::to_string(i) + "\n";
        if (i % 2 == 1) trace += "addSubtitleText \"" + subtitle + "\"\n";
    }
    return trace;
}

TEST(DrivePlot, ASwitchAtTheRightEdgeReadsInFrameOrder) {
    // Off in the last frame but one, on again in the last: the later label
    // may not stand to the left of the earlier one in the same row.
    std::string trace;
    for (int i = 1; i <= 40; ++i) trace += "frame " + std::to_string(i) + "\n";
    trace += "addSubtitleText \"Korvane ~r~Disabled~w~!\"\n"
             "frame 41\naddSubtitleText \"Korvane ~g~Enabled~w~!\"\n";
    const std::string svg = drivePlotSvg(plotOf(trace, std::vector<float>(41, 0)), "edge");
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
    const std::string svg = drivePlotSvg(
        plotOf(flickeringTrace(frames, "Gear: 3"), std::vector<float>(frames, 0)), "crowded");
    const std::size_t drawn = textPositions(svg, "Gear: 3").size();
    const std::size_t shown = frames / 2;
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
    const std::string svg =
        drivePlotSvg(plotOf(flickeringTrace(8, "Gear: 1"), std::vector<float>(8, 0)), "quiet");
    EXPECT_EQ(textPositions(svg, "Gear: 1").size(), 4u);
    EXPECT_EQ(svg.find("left out"), std::string::npos);
}

TEST(DrivePlot, DrawsTheStallFloorOfTheGearShownWhileOn) {
    // First gear has no floor; third's is 22 m/s; off, none is in force.
    const DrivePlot plot = plotOf("frame 1\naddSubtitleText \"Gear: 1\"\n"
                                  "frame 2\naddSubtitleText \"Gear: 3\"\n"
                                  "frame 3\naddSubtitleText \"Korvane ~r~Disabled~w~!\"\n",
                                  {0, 30, 30});
    const std::string svg = drivePlotSvg(plot, "floor");
    const std::size_t at = svg.find("id=\"floor\" d=\"");
    ASSERT_NE(at, std::string::npos);
    const std::string path = svg.substr(at + 14, svg.find('"', at + 14) - at - 14);
    // One piece, over frame 2 alone: 872 px / 3 frames from x = 64.
    EXPECT_EQ(path.rfind("M354.7 ", 0), 0u) << path;
    EXPECT_EQ(path.find('M', 1), std::string::npos) << path;
    EXPECT_NE(path.find(" H645.3"), std::string::npos) << path;
}

TEST(DrivePlot, NoFramesStillMakesAPicture) {
    const std::string svg = drivePlotSvg(DrivePlot{}, "empty");
    EXPECT_NE(svg.find("empty: 0 frames"), std::string::npos);
    EXPECT_TRUE(attributesAreFinite(svg));
}

} // namespace
