#include <unistd.h>
#include <algorithm>
#include <cstdio>

#include <wx/filefn.h>

#include "catalogue/catalogue.h"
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

TEST_F(HostileTreeTest, FilesDeletedAfterTheScanAreHandledAsTheyCome) {
    WritePng("assets/A/picture.png", 32, 32);
    WriteFile("assets/B/model.obj");
    OpenFrame();
    std::remove("assets/A/picture.png");
    std::remove("assets/B/model.obj");
    // A picture that has gone is taken for a sound that does not play.
    ClickRow(0);
    EXPECT_EQ(Probe().FullBitmap()->GetBitmap().GetSize(), wxSize(231, 66));
    EXPECT_TRUE(Probe().PlayButton()->IsEnabled());
    PumpFor(300);
    EXPECT_NE(Probe().Media()->GetState(), wxMEDIASTATE_PLAYING);
    ClickRow(1);
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

}  // namespace
