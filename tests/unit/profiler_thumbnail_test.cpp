/*
 * Checks the profiler's text report and the integer arithmetic that fits an image into a panel.
 * The profiler test reads what ProfilerReport logs at debug level, and TotalOf picks one section's
 * total from those lines.
 */
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "catalogue/profiler.h"
#include "harness/profiler_line.h"
#include "preview_shared/thumbnail_fit.h"
#include "support/log_capture.h"

namespace {

long long TotalOf(const std::vector<std::string>& lines, const std::string& name) {
    for (const std::string& text : lines) {
        std::string section;
        long long total = 0;
        // The first matching line decides. Without one the result is -1, so a missing section
        // fails the EXPECT_GE checks below.
        if (ParseProfilerLine(text, section, total) && section == name) return total;
    }
    return -1;
}

TEST(Profiler, AccumulatesPerSectionAndReportsInNameOrder) {
    ProfilerMark("test.sleep");
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ProfilerMark("test.sleep");  // the same name twice: both spans go to it
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    ProfilerMark("3.idtopath[uid] = fullPath");
    ProfilerMark("STOP");

    LogCapture log;
    ProfilerReport();
    const std::vector<std::string> lines = log.Texts(wxLOG_Debug);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "PROFILING");
    // The two sleeps last at least 60 ms together, so 55 leaves a margin of 5.
    EXPECT_GE(TotalOf(lines, "test.sleep"), 55);
    // Lines are "%20s : %15d"; a longer name is written in full.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::string& text = lines[i];
        // The last separator is taken, so a name that holds one itself is still split in front of
        // the number.
        const size_t colon = text.rfind(" : ");
        ASSERT_NE(colon, std::string::npos) << text;
        EXPECT_GE(colon, 20u) << text;
        EXPECT_EQ(text.size() - colon - 3, 15u) << text;
        if (i > 1) {
            const std::string previous = lines[i - 1].substr(0, lines[i - 1].rfind(" : "));
            const std::string current = text.substr(0, colon);
            EXPECT_LT(previous.substr(previous.find_first_not_of(' ')),
                      current.substr(current.find_first_not_of(' ')));
        }
    }
    // Longer than 20 characters: written in full, without padding in front.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("3.idtopath[uid] = fullPath : ", 0) == 0;
    }));

    // Totals are never reset: a second report still holds the first spans.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ProfilerMark("STOP");
    log.Clear();
    ProfilerReport();
    EXPECT_GE(TotalOf(log.Texts(wxLOG_Debug), "test.sleep"), 55);
}

TEST(FitThumbnail, KeepsProportionsWithTruncatingIntegers) {
    struct Case {
        PixelSize image, panel, thumbnail;
    };
    // For 300x200 in a width of 250 the height is 200 * 250 / 300 = 166.67, cut to 166; for 5000x1
    // in a width of 200 it is 0.04, cut to 0. In the last case 60000 * 60000 = 3600000000 exceeds
    // a 32-bit signed integer.
    const Case cases[] = {
        {{400, 100}, {200, 300}, {200, 50}},
        {{100, 400}, {200, 300}, {75, 300}},
        {{300, 200}, {250, 1000}, {250, 166}},
        {{16, 16}, {200, 300}, {200, 200}},  // small icons are enlarged
        {{400, 100}, {0, 300}, {0, 0}},      // a panel without room: no thumbnail
        {{400, 100}, {200, 0}, {0, 0}},
        {{5000, 1}, {200, 300}, {200, 0}},
        {{60000, 60000}, {60000, 50000}, {50000, 50000}},  // no overflow
    };
    for (const Case& c : cases) {
        const PixelSize fit = FitThumbnail(c.image, c.panel);
        EXPECT_EQ(fit.width, c.thumbnail.width) << c.image.width << "x" << c.image.height;
        EXPECT_EQ(fit.height, c.thumbnail.height) << c.image.width << "x" << c.image.height;
    }
}

}  // namespace
