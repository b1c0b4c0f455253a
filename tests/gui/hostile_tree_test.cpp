#include <unistd.h>
#include <algorithm>
#include <cstdio>

#include <wx/filefn.h>
#include <wx/progdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_columns.h"
#include "harness/media_files.h"
#include "support/frame_fixture.h"

namespace {

using HostileTreeTest = FrameTest;

TEST_F(HostileTreeTest, LoopsOddNamesAndDeepFoldersStillGiveTheRightList) {
    WriteFile("assets/A/pack/a.wav");
    WriteFile("assets/B/b.png");
    WriteFile("outside/linked/c.ogg");
    ASSERT_EQ(symlink("..", "assets/A/pack/up"), 0);
    ASSERT_EQ(symlink("..", "assets/B/root"), 0);  // back to "assets"
    ASSERT_EQ(symlink("../../outside/linked", "assets/A/ext"), 0);
    WriteFile("assets/B/two\nlines.png");
    WriteFile("assets/B/bad\xff.png");
    std::string deep = "assets/C";
    for (int level = 0; level < 200; ++level) deep += "/d";
    WriteFile(deep + "/deep.obj");
    OpenFrame();

    // a (A/pack), c (A/ext), b (B), deep (C) and the name that is not UTF-8,
    // whose bytes the toolkit's file name converter escapes and restores.
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(5/5)");
    for (long id = 1; id <= long(idtopath.size()); ++id) {
        // Nothing listed under a wrong path.
        EXPECT_TRUE(wxFileExists(idtopath.Path(id))) << idtopath.Path(id);
    }
    const auto warnings = m_log.Texts(wxLOG_Warning);
    EXPECT_NE(std::find(warnings.begin(), warnings.end(),
                        "'assets/B/two\nlines.png' is left out of the catalogue because its name "
                        "holds a line break."),
              warnings.end());
}

// Clicks the Cancel button of the scan's progress dialog through the X server
// once the dialog has been up for `afterMs`.
class CancelClicker {
  public:
    CancelClicker(const ObservedFrame* frame, int afterMs)
        : m_frame(frame), m_scansBefore(frame->scansFinished), m_afterMs(afterMs) {
        // Timers run inside the dialog's updates too.
        m_timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Look(); });
        m_timer.Start(10);
    }

    bool buttonFound = false;
    bool scanWasRunning = false;  // when the click was sent

  private:
    void Look() {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxGenericProgressDialog*>(window);
            if (dialog == nullptr || !dialog->IsShown()) continue;
            if (m_seenAt < 0) m_seenAt = NowMs();
            if (NowMs() - m_seenAt < m_afterMs) return;
            m_timer.Stop();
            wxWindow* button = dialog->FindWindow(wxID_CANCEL);
            if (button != nullptr && button->IsShownOnScreen()) {
                buttonFound = true;
                scanWasRunning = m_frame->scansFinished == m_scansBefore;
                wxUIActionSimulator simulator;
                const wxRect rect = button->GetScreenRect();
                simulator.MouseMove(rect.x + rect.width / 2, rect.y + rect.height / 2);
                simulator.MouseClick();
            }
            return;
        }
    }

    const ObservedFrame* m_frame;
    const int m_scansBefore;
    const int m_afterMs;
    long long m_seenAt = -1;
    wxTimer m_timer;
};

// A link to "/" makes the listing walk the whole file system. The progress
// dialog's Cancel button stops it at once: the list keeps the assets listed
// before, the selection is kept, the count says the scan was cancelled, and
// the window goes on working.
TEST_F(HostileTreeTest, CancelStopsAWalkOfTheWholeFileSystem) {
    WriteFile("assets/A/barrel.png");
    WriteFile("assets/A/crate.obj");
    WriteFile("assets/A/laser.wav");
    WriteFile("assets/B/b.png");
    WriteFile("assets/C/c.ogg");
    OpenFrame();
    ASSERT_EQ(Probe().CountLabel()->GetLabel(), "(5/5)");
    ClickRow(1);
    // Two walks, so that the window's thread and a worker are each in one.
    ASSERT_EQ(symlink("/", "assets/B/root"), 0);
    ASSERT_EQ(symlink("/", "assets/C/root"), 0);

    CancelClicker clicker(m_frame, 300);
    ChooseMenu("File", "Refresh asset list");
    ASSERT_TRUE(clicker.buttonFound) << "the progress dialog has no Cancel button";
    ASSERT_TRUE(clicker.scanWasRunning) << "the walk ended before Cancel was clicked";

    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(3/3) scan cancelled");
    ASSERT_EQ(Probe().List()->GetItemCount(), 3);
    EXPECT_EQ(RowTexts(0)[NAME_COLUMN], "barrel");
    EXPECT_EQ(RowTexts(2)[NAME_COLUMN], "laser");
    EXPECT_EQ(Probe().List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_TRUE(Probe().Notes()->IsEnabled());
    EXPECT_TRUE(m_frame->IsEnabled());

    std::remove("assets/B/root");
    std::remove("assets/C/root");
    ChooseMenu("File", "Refresh asset list");
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(5/5)");
    ClickRow(4);
    EXPECT_EQ(Probe().List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 4);
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
}

TEST_F(HostileTreeTest, FilesDeletedAfterTheScanAreHandledAsTheyCome) {
    WritePng("assets/A/picture.png", 32, 32);
    WriteFile("assets/B/model.obj");
    OpenFrame();
    std::remove("assets/A/picture.png");
    std::remove("assets/B/model.obj");
    // A picture that has gone shows nothing, and nothing plays.
    ClickRow(0);
    EXPECT_FALSE(Probe().FullBitmap()->GetBitmap().IsOk());
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    PumpFor(300);
    EXPECT_NE(Probe().Media()->GetState(), wxMEDIASTATE_PLAYING);
    ClickRow(1);
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

}  // namespace
