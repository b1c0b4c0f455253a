#include <algorithm>
#include <cstdio>

#include "catalogue/catalogue.h"
#include "catalogue/list_columns.h"
#include "frame/selection.h"
#include "store/asset_record.h"
#include "support/frame_fixture.h"

namespace {

using Row = std::vector<std::string>;

class ScanTest : public FrameTest {
  protected:
    // Three authors: one with a space, one empty, one with sub-folders; an
    // annotated asset in the project file.
    void MakeCollection() {
        WriteFile("assets/SomeAuthor/props/barrel.png");
        WriteFile("assets/SomeAuthor/props/barrel.obj");
        WriteFile("assets/SomeAuthor/ship.obj");
        WriteFile("assets/Some Author/Space pack/laser.wav");
        WriteFile("assets/Some Author/Space pack/laser.ogg");
        MakeFolders("assets/Empty");
        WriteFile("assets/loose.png");
        WriteFile(
            "project.bmkcat",
            "SomeAuthor/props/barrel\nwood, prop\n3\nNice---%%%ENTER%%%---Use in level 2\n\n\n\n"
            "Gone/asset\nold\n1\n\n\n\n\n");
    }
};

TEST_F(ScanTest, FirstScanFillsRowsCellsAndCount) {
    MakeCollection();
    OpenFrame();
    EXPECT_EQ(AllRows(),
              (std::vector<Row>{
                  {"Some Author", "laser", "ogg, wav", "", "", "", "Some Author/Space pack/laser"},
                  {"SomeAuthor", "barrel", "obj, png", "***", "wood, prop", "Nice…",
                   "SomeAuthor/props/barrel"},
                  {"SomeAuthor", "ship", "obj", "", "", "", "SomeAuthor/ship"}}));
    wxListCtrl* list = Probe().List();
    for (long row = 0; row < list->GetItemCount(); ++row) {
        EXPECT_EQ(Probe().RowAssetId(row), row + 1);
    }
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(3/3)");
    EXPECT_EQ(m_log.Texts(wxLOG_Warning),
              (std::vector<std::string>{"Author 'Some Author' will not be found when filtering "
                                        "because it contains spaces."}));
    EXPECT_EQ(idtopath.Path(1), "assets/Some Author/Space pack/laser.ogg");
    // The scan's stopwatch report went to the debug log.
    const auto debug = m_log.Texts(wxLOG_Debug);
    EXPECT_NE(std::find(debug.begin(), debug.end(), "PROFILING"), debug.end());
    EXPECT_TRUE(std::any_of(debug.begin(), debug.end(), [](const std::string& line) {
        return line.rfind("           5.progess : ", 0) == 0 && line.size() == 20 + 3 + 15;
    }));

    // Closing writes every record: the loaded ones and one per asset found.
    CloseFrame();
    const std::string saved = ReadFile("project.bmkcat");
    EXPECT_EQ(saved,
              "Gone/asset\nold\n1\n\n\n\n\n"
              "Some Author/Space pack/laser\n\n0\n\n\n\n\n"
              "SomeAuthor/props/barrel\nwood, prop\n3\nNice---%%%ENTER%%%---Use in level 2\n\n\n\n"
              "SomeAuthor/ship\n\n0\n\n\n\n\n");
}

TEST_F(ScanTest, TypedFilterHidesAssetsUpToTheLastOne) {
    MakeCollection();
    OpenFrame();
    TypeInto(Probe().Filter(), "WAV");
    WaitForScans(2);
    EXPECT_EQ(AllRows().size(), 1u);
    EXPECT_EQ(RowTexts(0)[NAME_COLUMN], "laser");
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(1/3)");

    // "someauthor" names the folder SomeAuthor, whose asset is the last one.
    TypeInto(Probe().Filter(), "someauthor", true);
    WaitForScans(3);
    ASSERT_EQ(AllRows().size(), 2u);
    EXPECT_EQ(RowTexts(1)[PATH_COLUMN], "SomeAuthor/ship");
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(2/3)");

    // A filter that matches nothing empties the list; ids still count every asset.
    TypeInto(Probe().Filter(), "nothing", true);
    WaitForScans(4);
    EXPECT_EQ(AllRows().size(), 0u);
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(0/3)");
    EXPECT_EQ(idtopath.size(), 3u);
}

TEST_F(ScanTest, RefreshKeepsRowsIdsAndTheSelection) {
    MakeCollection();
    OpenFrame();
    const auto rows = AllRows();
    ClickRow(1);
    EXPECT_EQ(selectedAssetId, 2);
    EXPECT_EQ(selectedAssetPath, "SomeAuthor/props/barrel");
    ChooseMenu("File", "Refresh asset list");
    WaitForScans(2);
    EXPECT_EQ(AllRows(), rows);
    EXPECT_EQ(Probe().RowAssetId(2), 3);
    EXPECT_EQ(selectedAssetId, 2);
    EXPECT_EQ(selectedAssetPath, "SomeAuthor/props/barrel");
    EXPECT_EQ(Probe().List()->GetSelectedItemCount(), 1);
    EXPECT_EQ(Probe().List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    // The author warning came with the first scan only.
    EXPECT_EQ(m_log.Texts(wxLOG_Warning).size(), 1u);
}

TEST_F(ScanTest, MissingAssetsFolderEmptiesTheListAndKeepsTheLabel) {
    MakeCollection();
    OpenFrame();
    ASSERT_EQ(std::rename("assets", "moved"), 0);
    ChooseMenu("File", "Refresh asset list");
    WaitForScans(2);
    EXPECT_EQ(Probe().List()->GetItemCount(), 0);
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(3/3)");
    EXPECT_TRUE(idtopath.empty());
}

TEST_F(ScanTest, NoAuthorsGiveAnEmptyList) {
    MakeFolders("assets");
    OpenFrame();
    EXPECT_EQ(Probe().List()->GetItemCount(), 0);
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(0/0)");
}

TEST_F(ScanTest, TimerExpiriesDuringAScanWaitForItsEnd) {
    MakeCollection();
    OpenFrame();
    // The filter timer runs out while the menu's scan is still going: the
    // progress dialog's updates let timers fire, and the expiry must not
    // start a second scan inside the first.
    Probe().Filter()->ChangeValue("wav");
    long long expiredAt = 0;
    m_frame->Bind(wxEVT_TIMER, [&](wxTimerEvent& event) {
        if (event.GetId() == FILTER_TIMER_ID) expiredAt = NowMs();
        event.Skip();
    });
    Probe().FilterTimer().StartOnce(1);
    ChooseMenu("File", "Refresh asset list");
    WaitForScans(3);
    EXPECT_EQ(m_frame->deepestNesting, 1);
    ASSERT_EQ(m_frame->scanStarts.size(), 3u);
    // The timer did run out during the menu's scan, and its scan came after.
    EXPECT_GE(expiredAt, m_frame->scanStarts[1]);
    EXPECT_LE(expiredAt, m_frame->scanEnds[1]);
    EXPECT_GE(m_frame->scanStarts[2], m_frame->scanEnds[1]);
    EXPECT_EQ(Probe().CountLabel()->GetLabel(), "(1/3)");
}

}  // namespace
