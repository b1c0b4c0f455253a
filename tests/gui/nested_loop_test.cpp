#include <wx/app.h>
#include <wx/uiaction.h>

#include "support/frame_fixture.h"

namespace {

// A filter edit whose delay runs out while another event loop holds the
// window (a dialog, a menu) must not scan inside it: the scan waits until
// that loop has ended, then runs once.
class NestedLoopTest : public FrameTest {
  protected:
    void SetUp() override {
        WriteFile("assets/A/barrel.png");
        WriteFile("assets/A/crate.obj");
        WriteFile("assets/B/laser.wav");
        OpenFrame();
    }

    // Inside the nested loop: waits past the filter delay, notes what
    // happened meanwhile, then ends the loop with Escape.
    void WaitPastTheDelayThenEscape() {
        PumpFor(1600);
        scansStartedWhileOpen = static_cast<int>(m_frame->scanStarts.size());
        wxUIActionSimulator().Char(WXK_ESCAPE);
    }

    void ExpectOneScanAfterTheLoop() {
        EXPECT_EQ(scansStartedWhileOpen, 1);  // the first scan, before the loop
        WaitForScans(2);
        PumpFor(1500);
        EXPECT_EQ(m_frame->scansFinished, 2);
        EXPECT_EQ(m_frame->deepestNesting, 1);
        EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(1/3)");
    }

    int scansStartedWhileOpen = -1;
};

TEST_F(NestedLoopTest, AFilterEditWaitsForThePrioritiesDialog) {
    TypeInto(Probe().Filter(), "wav");
    PrioritiesDlgGui* dialog = Probe().PrioritiesDialog();
    wxTheApp->CallAfter([this, dialog] {
        ASSERT_TRUE(PumpUntil([dialog] { return dialog->IsModal() && dialog->IsShown(); }));
        dialog->Raise();
        WaitPastTheDelayThenEscape();
    });
    ChooseMenu("Priorities", "Configure...");
    EXPECT_FALSE(dialog->IsShown());
    ExpectOneScanAfterTheLoop();
}

TEST_F(NestedLoopTest, AFilterEditWaitsForTheRowMenu) {
    bool menuOpened = false;
    m_frame->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
        event.Skip();
        if (menuOpened) return;  // the toolkit reports one popup more than once
        menuOpened = true;
        wxTheApp->CallAfter([this] { WaitPastTheDelayThenEscape(); });
    });
    TypeInto(Probe().Filter(), "wav");
    ClickRow(0, wxMOUSE_BTN_RIGHT);
    ASSERT_TRUE(PumpUntil([this] { return scansStartedWhileOpen >= 0; }));
    EXPECT_TRUE(menuOpened);
    ExpectOneScanAfterTheLoop();
}

}  // namespace
