// The picture of run --plot: what it gathers from the trace frame by frame,
// and the SVG it draws from that.
#include "sim/drive_plot.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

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

TEST(DrivePlot, NoFramesStillMakesAPicture) {
    const std::string svg = drivePlotSvg(DrivePlot{}, "empty");
    EXPECT_NE(svg.find("empty: 0 frames"), std::string::npos);
    EXPECT_TRUE(attributesAreFinite(svg));
}

} // namespace
