// The frame figures printed at exit: the percentiles they rest on, the exact
// line formats scripts read, and the executable printing them.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "app/frame_stats.h"
#include "tests/app/app_run.h"

namespace {

// Nearest rank takes the value at position ceil(p / 100 * n) of the sorted list and never
// interpolates: for four values p50 is rank 2, so 2 and not 2.5. An empty list gives 0.
TEST(FrameStats, PercentilesAreNearestRank) {
    struct Case {
        std::vector<float> values;
        double p;
        float expected;
    } cases[] = {
        {{}, 50, 0.0f},
        {{7}, 99, 7.0f},
        {{5, 1, 4, 2, 3}, 50, 3.0f},
        {{1, 2, 3, 4}, 50, 2.0f},
        // 200 frames: the 99th percentile is the 198th smallest, so the two
        // slowest frames stay out of it but a third would not.
        {[] {
             std::vector<float> v(200, 10.0f);
             v[3] = 900.0f;
             v[150] = 800.0f;
             return v;
         }(),
         99, 10.0f},
        {[] {
             // Sorted, this is 197 tens, then 700, 800 and 900, so rank 198 lands on 700.
             std::vector<float> v(200, 10.0f);
             v[3] = 900.0f;
             v[150] = 800.0f;
             v[20] = 700.0f;
             return v;
         }(),
         99, 700.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::percentile(c.values, c.p), c.expected)
            << c.values.size() << " values, p" << c.p;
    }
}

TEST(FrameStats, ReportLinesKeepTheirNamesAndRenderStatsOnlyWhenDrawn) {
    app::FrameStats s;
    // Times go in as seconds and come out as whole microseconds. With 101 samples the median is
    // rank 51, p99 is rank ceil(99.99) = 100, and the single 12500 us frame shows up only as the
    // worst.
    for (int i = 1; i <= 100; ++i) s.addFrame(i * 1e-6);
    s.addFrame(0.0125);
    EXPECT_EQ(s.report(), "frame-stats: frames=101 median_us=51 p99_us=100 worst_us=12500\n");
    // Added out of order on purpose of the sort: 10, 12, 20.5 gives rank 2 for the median and rank
    // 3 for p99, in milliseconds.
    s.addRender(0.010);
    s.addRender(0.0205);
    s.addRender(0.012);
    EXPECT_EQ(s.report(),
              "frame-stats: frames=101 median_us=51 p99_us=100 worst_us=12500\n"
              "render-stats: frames=3 median_ms=12.00 p99_ms=20.50\n");
    EXPECT_EQ(app::FrameStats().report(),
              "frame-stats: frames=0 median_us=0 p99_us=0 worst_us=0\n");
    // The store's percentile is already in microseconds and is only rounded, 0.4567 to 0.46.
    s.setStore(1234, 0.4567);
    EXPECT_EQ(s.report(),
              "frame-stats: frames=101 median_us=51 p99_us=100 worst_us=12500\n"
              "render-stats: frames=3 median_ms=12.00 p99_ms=20.50\n"
              "store-stats: sets=1234 p99_us=0.46\n");
}

using app_test::Outcome;
using app_test::Stepstone;

// The groups capture the frame count and the worst time, the two figures the run below checks by
// value.
const std::regex kFrameLine(
    R"(frame-stats: frames=(\d+) median_us=\d+ p99_us=\d+ worst_us=(\d+)\n)");
const std::regex kRenderLine(
    R"(render-stats: frames=(\d+) median_ms=\d+\.\d\d p99_ms=\d+\.\d\d\n)");
const std::regex kStoreLine(R"(store-stats: sets=(\d+) p99_us=(\d+\.\d\d)\n)");

TEST_F(Stepstone, FrameStatsAreTheLastLinesOfAHeadlessRun) {
    const Outcome r = run("--headless --frames 40 --frame-stats");
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, kFrameLine)) << r.out;
    EXPECT_EQ(m[1], "40");
    EXPECT_GT(std::stol(m[2]), 0);
    // The store's line closes the output; the game saves as it starts.
    const std::string rest = m.suffix();
    // A full match rather than a search, so any text after the store line fails. From here m
    // points into rest, which has to stay alive while m is read.
    ASSERT_TRUE(std::regex_match(rest, m, kStoreLine)) << "the figures close the output: " << rest;
    EXPECT_GT(std::stol(m[1]), 0);
    EXPECT_FALSE(std::regex_search(r.out, kRenderLine)) << "nothing was drawn: " << r.out;

    const Outcome quiet = run("--headless --frames 5");
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.out.find("frame-stats"), std::string::npos) << quiet.out;
}

TEST_F(Stepstone, AScreenshotAddsTheRenderLine) {
    skipWithoutOffscreenGl();
    const Outcome r = run("--headless --frames 3 --size 90x160 --frame-stats --screenshot '" +
                          (dir / "s.png").string() + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, kRenderLine)) << r.out;
    // Three frames are run but only the screenshot is drawn, so one render is counted.
    EXPECT_EQ(m[1], "1");
}

}  // namespace
