#include <unistd.h>
#include <cstdio>
#include <functional>
#include <string>

#include <wx/clipbrd.h>
#include <wx/uiaction.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_columns.h"
#include "frame/selection.h"
#include "store/asset_record.h"
#include "support/frame_fixture.h"

namespace {

using namespace std::string_literals;

class AnnotationTest : public FrameTest {
  protected:
    void SetUpCollection() {
        WriteFile("assets/A/barrel.png", "not really an image");
        WriteFile("assets/A/crate.obj");
        WriteFile("assets/B/laser.wav");
        WriteFile("project.bmkcat", "A/barrel\nwood, prop\n3\nNice---%%%ENTER%%%---Use it\n\n\n\n");
        OpenFrame();
    }
    void ClickRating(int index) {
        // The radio buttons are toolkit widgets without windows of their own:
        // find the button under each point along the box's middle.
        wxRadioBox* box = Probe().Rating();
        const wxRect area = box->GetScreenRect();
        for (int x = area.x; x < area.GetRight(); ++x) {
            const wxPoint point(x, area.y + area.height / 2);
            if (box->GetItemFromPoint(point) == index) {
                ClickAt(box, box->ScreenToClient(point) + wxPoint(6, 0));
                return;
            }
        }
        ADD_FAILURE() << "no radio button " << index;
    }
};

TEST_F(AnnotationTest, SelectingARowShowsItsRecord) {
    SetUpCollection();
    ClickRow(0);
    EXPECT_EQ(selectedAssetId, 1);
    EXPECT_EQ(selectedAssetPath, "A/barrel");
    EXPECT_EQ(Probe().Notes()->GetValue(), "Nice\nUse it");
    EXPECT_EQ(Probe().Tags()->GetValue(), "wood, prop");
    EXPECT_EQ(Probe().Rating()->GetSelection(), 3);

    ClickRow(1);
    EXPECT_EQ(selectedAssetPath, "A/crate");
    EXPECT_EQ(Probe().Notes()->GetValue(), "");
    EXPECT_EQ(Probe().Tags()->GetValue(), "");
    EXPECT_EQ(Probe().Rating()->GetSelection(), 0);
}

TEST_F(AnnotationTest, TypingGoesIntoTheRecordAndTheRowAtOnce) {
    SetUpCollection();
    ClickRow(1);
    std::vector<std::string> cellsSeen;
    // This handler runs before the frame's (bound later, called first), so at
    // each keystroke it sees the cell as the previous keystroke left it.
    Probe().Tags()->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        event.Skip();
        cellsSeen.push_back(RowTexts(1)[TAGS_COLUMN]);
    });
    TypeInto(Probe().Tags(), "a, b");
    const AssetRecord& crate = assetRecords["A/crate"];
    EXPECT_EQ(crate.tagsText, "a, b");
    EXPECT_EQ(std::vector<wxString>(crate.tags.begin(), crate.tags.end()),
              (std::vector<wxString>{"", "a", "b"}));
    EXPECT_EQ(RowTexts(1)[TAGS_COLUMN], "a, b");
    EXPECT_EQ(cellsSeen, (std::vector<std::string>{"", "a", "a,", "a, "}));

    TypeInto(Probe().Tags(), "Wood", true);
    EXPECT_EQ(Probe().Tags()->GetValue(), "Wood");
    EXPECT_EQ(crate.tagsText, "wood");
    EXPECT_EQ(RowTexts(1)[TAGS_COLUMN], "wood");

    TypeInto(Probe().Notes(), "Line one\nLine two");
    EXPECT_EQ(crate.notes, "Line one\nLine two");
    EXPECT_EQ(RowTexts(1)[NOTES_COLUMN], "Line one…");  // the first line only

    ClickRating(4);
    EXPECT_EQ(crate.rating, 4);
    EXPECT_EQ(RowTexts(1)[RATING_COLUMN], "****");

    // Coming back to the row shows the stored, lower-case tags.
    ClickRow(0);
    ClickRow(1);
    EXPECT_EQ(Probe().Tags()->GetValue(), "wood");
    EXPECT_EQ(Probe().Rating()->GetSelection(), 4);

    CloseFrame();
    EXPECT_NE(
        ReadFile("project.bmkcat").find("A/crate\nwood\n4\nLine one---%%%ENTER%%%---Line two\n"),
        std::string::npos);
}

// An edit with no asset selected would belong to none: the controls take no
// input until a row is chosen.
TEST_F(AnnotationTest, WithoutASelectionTheControlsTakeNoInput) {
    SetUpCollection();
    const FrameProbe probe = Probe();
    for (wxWindow* control : std::vector<wxWindow*>{probe.Rating(), probe.Tags(), probe.Notes()}) {
        EXPECT_FALSE(control->IsEnabled()) << control->GetName();
    }
    ClickRating(2);
    EXPECT_EQ(assetRecords["A/crate"].rating, 0);

    ClickRow(1);
    EXPECT_TRUE(probe.Notes()->IsEnabled());
    TypeInto(probe.Notes(), "kept");
    ClickBelowLastRow();  // deselects
    EXPECT_EQ(selectedAssetId, -1);
    EXPECT_EQ(selectedAssetPath, "");
    EXPECT_FALSE(probe.Notes()->IsEnabled());
    EXPECT_FALSE(probe.Rating()->IsEnabled());
    ClickRating(5);
    EXPECT_EQ(assetRecords["A/crate"].notes, "kept");
    EXPECT_EQ(assetRecords["A/crate"].rating, 0);
}

TEST_F(AnnotationTest, LoadShowsTheLoadedRecordsAtOnceAndEditsStartFromThem) {
    SetUpCollection();
    ClickRow(1);
    TypeInto(Probe().Notes(), "old");
    WriteFile("project.bmkcat",
              "A/barrel\nloaded too\n1\n\n\n\n\nA/crate\nloaded\n5\nfrom disk\n\n\n\n");
    ChooseMenu("File", "Load");
    PumpFor(50);
    EXPECT_EQ(Probe().Tags()->GetValue(), "loaded");
    EXPECT_EQ(Probe().Notes()->GetValue(), "from disk");
    EXPECT_EQ(Probe().Rating()->GetSelection(), 5);
    EXPECT_EQ(RowTexts(1), (std::vector<std::string>{"A", "crate", "obj", "*****", "loaded",
                                                     "from disk", "A/crate"}));
    EXPECT_EQ(RowTexts(0)[TAGS_COLUMN], "loaded too");  // a row not selected, too
    // A kill now must not bring the old text back over what was loaded.
    const std::string loaded = "A/crate\nloaded\n5\nfrom disk\n\n\n\n";
    EXPECT_TRUE(PumpUntil([&loaded] {
        const std::vector<std::string> journals = NamesStartingWith("project.bmkcat.journal-");
        if (journals.size() != 1) return false;
        const std::string text = ReadFile(journals[0]);
        return text.size() >= loaded.size() &&
               text.compare(text.size() - loaded.size(), loaded.size(), loaded) == 0;
    })) << "the journal does not end with the loaded record";
    // The next keystroke goes onto what was loaded, not onto the old text.
    Probe().Notes()->SetInsertionPointEnd();
    TypeOn("!");
    EXPECT_EQ(assetRecords["A/crate"].notes, "from disk!");
    CloseFrame();
    EXPECT_NE(ReadFile("project.bmkcat").find("A/crate\nloaded\n5\nfrom disk!\n"),
              std::string::npos);
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.conflict-").empty());
}

// A filter's scan runs while the user types notes: typing goes on into the
// same asset, and an asset the filter hides leaves nothing to type into.
TEST_F(AnnotationTest, TypingGoesOnIntoTheSelectedAssetThroughAFilterScan) {
    SetUpCollection();
    TypeInto(Probe().Filter(), "a");  // the author: every asset of A stays listed
    ClickRow(1);
    TypeInto(Probe().Notes(), "hello");
    WaitForScans(2);
    TypeOn(" world");
    EXPECT_EQ(Probe().Notes()->GetValue(), "hello world");
    EXPECT_EQ(assetRecords["A/crate"].notes, "hello world");
    EXPECT_EQ(selectedAssetPath, "A/crate");
    EXPECT_EQ(Probe().List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_EQ(RowTexts(1)[NOTES_COLUMN], "hello world");

    TypeInto(Probe().Filter(), "wav", true);  // hides the crate
    WaitForScans(3);
    EXPECT_EQ(selectedAssetPath, "");
    EXPECT_EQ(Probe().Notes()->GetValue(), "");
    EXPECT_FALSE(Probe().Notes()->IsEnabled());
    EXPECT_EQ(assetRecords["A/crate"].notes, "hello world");
}

TEST_F(AnnotationTest, AnUnreadableProjectFileLeavesTheStoreAndSaysWhy) {
    SetUpCollection();
    // Reading this file fails even for root.
    std::remove("project.bmkcat");
    ASSERT_EQ(symlink("/proc/self/mem", "project.bmkcat"), 0);
    ChooseMenu("File", "Load");
    EXPECT_EQ(assetRecords["A/barrel"].rating, 3);
    EXPECT_EQ(assetRecords["A/barrel"].tagsText, "wood, prop");
    EXPECT_FALSE(m_log.Texts(wxLOG_Error).empty());
    // What could not be read is not replaced: the close saves beside it.
    CloseFrame();
    EXPECT_EQ(NamesStartingWith("project.bmkcat.recovered-").size(), 1u);
    char target[64] = {};
    ASSERT_GT(readlink("project.bmkcat", target, sizeof target - 1), 0);
    EXPECT_STREQ(target, "/proc/self/mem");
}

TEST_F(AnnotationTest, EditsFindTheirRowInAFilteredList) {
    SetUpCollection();
    TypeInto(Probe().Filter(), "obj wav");
    WaitForScans(2);
    ASSERT_EQ(AllRows().size(), 2u);  // crate (id 2) and laser (id 3)
    ClickRow(1);
    EXPECT_EQ(selectedAssetId, 3);
    TypeInto(Probe().Tags(), "zap");
    EXPECT_EQ(RowTexts(1)[TAGS_COLUMN], "zap");
    EXPECT_EQ(RowTexts(0)[TAGS_COLUMN], "");
    EXPECT_EQ(assetRecords["B/laser"].tagsText, "zap");
}

// Another program put a NUL into a note and a tag. The fields cannot hold
// one: they show U+FFFD instead, and the record keeps the NUL until the user
// edits that field.
class UnshowableTextTest : public AnnotationTest {
  protected:
    const std::string RECORD =
        "A/barrel\nwood\0en, prop\n3\nbefore\0after---%%%ENTER%%%---second line\n\n\n\n"s;
    const wxString NOTES = L"before\0after\nsecond line"s;
    const wxString TAGS = L"wood\0en, prop"s;
    const wxString REPLACEMENT = wxString(wxUniChar(0xFFFD));

    void SetUp() override {
        WriteFile("assets/A/barrel.png", "not really an image");
        WriteFile("assets/A/crate.obj");
        WriteFile("project.bmkcat", RECORD);
        OpenFrame();
        ClickRow(0);
    }
};

TEST_F(UnshowableTextTest, ShowingKeepsTheRecordAndTheFileAsTheyWere) {
    EXPECT_EQ(Probe().Notes()->GetValue(), "before" + REPLACEMENT + "after\nsecond line");
    EXPECT_EQ(Probe().Tags()->GetValue(), "wood" + REPLACEMENT + "en, prop");
    EXPECT_EQ(wxString::FromUTF8(RowTexts(0)[TAGS_COLUMN]), "wood" + REPLACEMENT + "en, prop");
    EXPECT_TRUE(
        wxString::FromUTF8(RowTexts(0)[NOTES_COLUMN]).StartsWith("before" + REPLACEMENT + "after"));
    ClickRow(1);
    ClickRow(0);  // shown twice, edited never
    EXPECT_EQ(assetRecords["A/barrel"].notes, NOTES);
    EXPECT_EQ(assetRecords["A/barrel"].tagsText, TAGS);
    CloseFrame();
    EXPECT_NE(ReadFile("project.bmkcat").find(RECORD), std::string::npos);
}

TEST_F(UnshowableTextTest, AnEditSavesWhatTheFieldShows) {
    TypeInto(Probe().Notes(), "!");
    const wxString shown = "before" + REPLACEMENT + "after\nsecond line!";
    EXPECT_EQ(Probe().Notes()->GetValue(), shown);
    EXPECT_EQ(assetRecords["A/barrel"].notes, shown);
    EXPECT_EQ(assetRecords["A/barrel"].tagsText, TAGS);  // not edited: kept
    CloseFrame();
    const std::string saved = ReadFile("project.bmkcat");
    EXPECT_NE(saved.find("A/barrel\nwood\0en, prop\n3\nbefore\xEF\xBF\xBD"
                         "after---%%%ENTER%%%---second line!\n"s),
              std::string::npos)
        << saved;
}

// The notes cell shows the note's first line only, and of a long line its start.
TEST_F(AnnotationTest, TheNotesCellShowsTheStartOfTheFirstLine) {
    const std::string longLine(100000, 'a');
    WriteFile("assets/A/barrel.png");
    WriteFile("assets/A/crate.obj");
    WriteFile("project.bmkcat", "A/barrel\n\n0\n" + longLine + "---%%%ENTER%%%---more\n\n\n\n" +
                                    "A/crate\n\n0\nshort---%%%ENTER%%%---more\n\n\n\n");
    OpenFrame();
    EXPECT_EQ(RowTexts(0)[NOTES_COLUMN], std::string(300, 'a') + "…");
    EXPECT_EQ(RowTexts(1)[NOTES_COLUMN], "short…");
}

}  // namespace

namespace {

// The notes reach the record edit by edit, where the user made them: every
// kind of edit, anywhere in the note, leaves the record equal to the field.
TEST_F(AnnotationTest, EveryKindOfEditInTheNotesReachesTheRecord) {
    SetUpCollection();
    ClickRow(0);  // "Nice\nUse it"
    wxTextCtrl* notes = Probe().Notes();
    const struct Edit {
        const char* what;
        std::function<void()> make;
        const char* result;
    } edits[] = {
        {"insert in the middle", [notes] { notes->Replace(4, 4, ", really"); },
         "Nice, really\nUse it"},
        {"replace a stretch", [notes] { notes->Replace(0, 4, "Good"); }, "Good, really\nUse it"},
        {"remove across the line break", [notes] { notes->Remove(6, 13); }, "Good, Use it"},
        {"characters beyond the first plane",
         [notes] { notes->Replace(0, 0, wxString::FromUTF8("\xF0\x9F\x8E\xB2 ")); },
         "\xF0\x9F\x8E\xB2 Good, Use it"},
        {"type over a selection",
         [notes] {
             notes->SetFocus();
             notes->SetSelection(2, 6);
             wxUIActionSimulator().Text("ok");
         },
         "\xF0\x9F\x8E\xB2 ok, Use it"},
        {"delete with the keyboard",
         [notes] {
             notes->SetFocus();
             notes->SetInsertionPointEnd();
             wxUIActionSimulator simulator;
             simulator.Char(WXK_BACK);
             simulator.Char(WXK_BACK);
         },
         "\xF0\x9F\x8E\xB2 ok, Use "},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        edit.make();
        PumpFor(100);
        EXPECT_EQ(notes->GetValue(), wxString::FromUTF8(edit.result));
        EXPECT_EQ(assetRecords["A/barrel"].notes, wxString::FromUTF8(edit.result));
    }
    CloseFrame();
    EXPECT_NE(ReadFile("project.bmkcat").find("\n\xF0\x9F\x8E\xB2 ok, Use \n"), std::string::npos);
}

}  // namespace

namespace {

// A line of 300 KB without a space is shown cut into pieces, by breaks of the
// field's own: pasting (with the middle button, which no key press wraps),
// typing, a Backspace just after a break, copying, selecting away and back
// and saving all leave them out of the note.
TEST_F(AnnotationTest, ANoteOfOneEndlessLineIsKeptByteForByte) {
    std::string line;
    while (line.size() < 300000) line += "abcdefghij\xC3\xA9klmnopqrstuvwxyz0123456789";
    const wxString pasted = wxString::FromUTF8(line);
    SetUpCollection();
    ClickRow(1);  // A/crate, no note yet
    wxTheClipboard->UsePrimarySelection(true);
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(pasted));
    wxTheClipboard->Close();
    wxTheClipboard->UsePrimarySelection(false);
    wxTextCtrl* notes = Probe().Notes();
    ClickAt(notes, wxPoint(10, 10), wxMOUSE_BTN_MIDDLE);
    PumpFor(300);
    ASSERT_EQ(assetRecords["A/crate"].notes, pasted);

    notes->SetInsertionPointEnd();
    TypeOn("0123456789");
    wxString expected = pasted + "0123456789";
    const size_t firstBreak = notes->GetValue().find('\n');
    ASSERT_NE(firstBreak, wxString::npos) << "the long line is shown whole";
    notes->SetInsertionPoint(static_cast<long>(firstBreak) + 1);
    wxUIActionSimulator().Char(WXK_BACK);
    PumpFor(100);
    expected.erase(firstBreak - 1, 1);
    EXPECT_EQ(assetRecords["A/crate"].notes, expected);
    EXPECT_EQ(Probe().NotesText(), expected);

    notes->SelectAll();
    notes->Copy();
    wxTextDataObject copied;
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->GetData(copied);
    wxTheClipboard->Close();
    EXPECT_EQ(copied.GetText(), expected);

    ClickRow(0);
    ClickRow(1);
    EXPECT_EQ(Probe().NotesText(), expected);
    CloseFrame();
    EXPECT_NE(ReadFile("project.bmkcat").find("\n" + expected.utf8_string() + "\n"),
              std::string::npos);
}

}  // namespace
