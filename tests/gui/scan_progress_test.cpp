#include <chrono>
#include <string>

#include "catalogue/asset_rows.h"
#include "frame/asset_list_filler.h"
#include "support/frame_fixture.h"

namespace {

using ScanProgressTest = FrameTest;
using Clock = AssetListFiller::Clock;

// One report of the scan at a moment of a clock the test sets, and what the
// dialog shows afterwards.
struct Step {
    int atMs;
    const char* report;  // "author", "listed" or "progress"
    const char* text;    // author name or asset key
    int number;          // file count or progress value
    const char* title;
    const char* message;
    int value;
    int range;
};

TEST_F(ScanProgressTest, AuthorTitlesShowAtMost25TimesASecondAndTheLastOneAlways) {
    OpenFrame();
    wxProgressDialog progress("Loading assets", "...", 100, m_frame,
                              wxPD_ELAPSED_TIME | wxPD_ESTIMATED_TIME);
    Clock::time_point now{std::chrono::seconds(1000)};
    AssetRows rows;
    AssetListFiller filler(rows, progress, [&now] { return now; });
    const Step steps[] = {
        // The dialog has just shown its first text: A's title and range wait.
        {0, "author", "A", 0, "Loading assets", "...", 0, 100},
        {1, "listed", "", 45, "Loading assets", "...", 0, 100},
        {10, "progress", "A/100", 0, "Loading assets", "...", 0, 100},
        {40, "progress", "A/120", 20, "Loading assets for A", "A/120", 20, 45},
        // B comes 10 ms after the last update: its title and range wait for the next one.
        {50, "author", "B", 0, "Loading assets for A", "A/120", 20, 45},
        {51, "listed", "", 30, "Loading assets for A", "A/120", 20, 45},
        {60, "progress", "B/x", 0, "Loading assets for A", "A/120", 20, 45},
        {80, "progress", "B/y", 20, "Loading assets for B", "B/y", 20, 30},
        // C is never shown: D follows within the interval.
        {90, "author", "C", 0, "Loading assets for B", "B/y", 20, 30},
        {91, "listed", "", 1, "Loading assets for B", "B/y", 20, 30},
        {95, "progress", "C/z", 0, "Loading assets for B", "B/y", 20, 30},
        // The last author shows at once, whatever the interval.
        {100, "author", "D", 0, "Loading assets for D", "...", 0, 30},
        {101, "listed", "", 7, "Loading assets for D", "...", 0, 7},
        {110, "progress", "D/w", 0, "Loading assets for D", "...", 0, 7},
    };
    filler.AuthorsFound(4);
    const Clock::time_point start = now;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.atMs) + " ms: " + step.report + " " + step.text);
        now = start + std::chrono::milliseconds(step.atMs);
        const std::string report = step.report;
        if (report == "author") {
            filler.AuthorStarted(step.text);
        } else if (report == "listed") {
            filler.AuthorListed(step.number);
        } else {
            filler.Progress(step.number, step.text);
        }
        EXPECT_EQ(progress.GetTitle().utf8_string(), step.title);
        EXPECT_EQ(progress.GetMessage().utf8_string(), step.message);
        EXPECT_EQ(progress.GetValue(), step.value);
        EXPECT_EQ(progress.GetRange(), step.range);
    }
}

}  // namespace
