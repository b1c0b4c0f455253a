#include <filesystem>

#include <wx/app.h>
#include <wx/uiaction.h>

#include "catalogue/list_columns.h"
#include "support/frame_fixture.h"

namespace {

// A whole session on the sample collection, the way a user has it: start,
// first scan, a picture, a sound, a copy, close. scripts/memcheck runs it
// under valgrind.
class UserSessionTest : public FrameTest {
  protected:
    long RowOf(const wxString& key) {
        wxListCtrl* list = Probe().List();
        for (long row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetItemText(row, PATH_COLUMN) == key) return row;
        }
        ADD_FAILURE() << "no row " << key;
        return 0;
    }
};

TEST_F(UserSessionTest, StartScanPreviewCopyAndClose) {
    std::filesystem::copy(BRINDLEMARK_SOURCE_DIR "/demo", ".",
                          std::filesystem::copy_options::recursive);
    OpenFrame();
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(23/23)");

    Probe().MainSplitter()->SetSashPosition(400);  // room to see every row
    PumpFor(200);
    ClickRow(RowOf("PixelForge/textures/wood/oak"));
    EXPECT_TRUE(Probe().FullBitmap()->GetImage().IsOk());
    EXPECT_EQ(Probe().Rating()->GetSelection(), 5);

    ClickRow(RowOf("SoundSmith/weapons/laser"));
    // Under valgrind the half-second sound may have played to its end before
    // the state is looked at: then its position tells that it played.
    wxMediaCtrl* media = Probe().Media();
    EXPECT_TRUE(PumpUntil(
        [media] { return media->GetState() == wxMEDIASTATE_PLAYING || media->Tell() > 0; }, 20000));

    // Copy from the context menu, picked with the keyboard.
    bool opened = false;
    m_frame->Bind(wxEVT_MENU_OPEN, [&opened](wxMenuEvent& event) {
        event.Skip();
        if (opened) return;
        opened = true;
        wxTheApp->CallAfter([] {
            wxUIActionSimulator simulator;
            PumpFor(300);
            simulator.Char(WXK_DOWN);
            PumpFor(150);
            simulator.Char(WXK_RETURN);
        });
    });
    ClickRow(RowOf("Low Poly Lab/props/crate"), wxMOUSE_BTN_RIGHT);
    PumpFor(800);
    EXPECT_TRUE(opened);

    CloseFrame();
    EXPECT_NE(ReadFile("project.bmkcat").find("Low Poly Lab/props/crate\nprop, wood\n4\n"),
              std::string::npos);
}

}  // namespace
