/*
 * Drives the main window with simulated keys and clicks to check that keyboard focus and the caret
 * survive the scans which filter edits and refreshes set off, and that Tab moves through the
 * controls in a fixed order. The tests share a three-asset tree, and the totals they wait for
 * count scans from the frame's opening, whose own scan is the first.
 */
#include <wx/uiaction.h>

#include "support/frame_fixture.h"

namespace {

class KeyboardTest : public FrameTest {
  protected:
    void SetUp() override {
        WriteFile("assets/A/barrel.png");
        WriteFile("assets/A/crate.obj");
        WriteFile("assets/B/laser.ogg");
        OpenFrame();
    }
};

TEST_F(KeyboardTest, TypingGoesOnIntoTheFilterAfterItsScan) {
    TypeInto(Probe().Filter(), "png");
    WaitForScans(2);
    PumpFor(100);
    TypeOn(" ogg");
    EXPECT_EQ(Probe().Filter()->GetValue(), "png ogg");
    EXPECT_EQ(Probe().Filter()->GetInsertionPoint(), 7);
    WaitForScans(3);
    // Either word is enough to match: barrel.png and laser.ogg stay, crate.obj goes.
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(2/3)");
    // In the middle of the text, after File > Refresh asset list too.
    Probe().Filter()->SetInsertionPoint(3);
    // The caret stands at 3, between "png" and " ogg", and must still be there after the scan for
    // the comma to give "png, ogg".
    ChooseMenu("File", "Refresh asset list");
    WaitForScans(4);
    TypeOn(",");
    EXPECT_EQ(Probe().Filter()->GetValue(), "png, ogg");
}

TEST_F(KeyboardTest, TheAuthorWarningComesOnceWhileTypingGoesOn) {
    // Added after the opening scan, so scan 2 is the first to meet this author; scans 3 and 4 must
    // not repeat the warning.
    WriteFile("assets/Some Author/blaster.wav");
    ChooseMenu("File", "Refresh asset list");
    WaitForScans(2);
    TypeInto(Probe().Filter(), "wav");
    WaitForScans(3);
    PumpFor(100);
    TypeOn(" ogg");
    WaitForScans(4);
    EXPECT_EQ(Probe().Filter()->GetValue(), "wav ogg");
    EXPECT_EQ(m_log.Texts(wxLOG_Warning),
              (std::vector<std::string>{"Author 'Some Author' will not be found when filtering "
                                        "because it contains spaces."}));
}

TEST_F(KeyboardTest, TabReachesTheControlsInReadingOrder) {
    FrameProbe probe = Probe();
    const std::vector<std::pair<wxWindow*, std::string>> controls = {{probe.Filter(), "filter"},
                                                                     {probe.List(), "list"},
                                                                     {probe.Rating(), "rating"},
                                                                     {probe.Tags(), "tags"},
                                                                     {probe.Notes(), "notes"}};
    ClickRow(0);  // the annotation controls take input once a row is chosen
    ClickAt(probe.Filter(), wxPoint(10, probe.Filter()->GetClientSize().y / 2));
    std::vector<std::string> reached;
    wxUIActionSimulator simulator;
    // The cap of 30 ends the loop when some control is never reached.
    for (int step = 0; step < 30 && reached.size() < controls.size(); ++step) {
        for (const auto& [control, name] : controls) {
            // The list's rows take the focus in a window of their own inside it.
            wxWindow* focus = wxWindow::FindFocus();
            const bool inside = focus == control || (focus && focus->GetParent() == control);
            // A name is added only when it differs from the last, so several Tabs within one
            // control count once, while going back to an earlier control adds it again and fails
            // the comparison.
            if (inside && (reached.empty() || reached.back() != name)) reached.push_back(name);
        }
        simulator.Char(WXK_TAB);
        PumpFor(60);
    }
    EXPECT_EQ(reached, (std::vector<std::string>{"filter", "list", "rating", "tags", "notes"}));
}

}  // namespace
