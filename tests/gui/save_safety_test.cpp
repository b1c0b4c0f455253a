/*
 * Saves project.bmkcat from a real window while something interferes: unreadable files, an outside
 * edit, a held lock or a second editor. The tests set up the files, open the frame, edit through
 * its controls and save by Force Save or by closing. They then read back the files on disk and the
 * logged messages. Rows 0, 1 and 2 are A/barrel, A/crate and B/laser.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <thread>

#include <wx/eventfilter.h>
#include <wx/progdlg.h>

#include "store/asset_record.h"
#include "store/project_file.h"
#include "store/project_sync.h"
#include "support/frame_fixture.h"

namespace {

// One record is seven lines: asset key, tags, rating, notes and three more, empty here. The text
// must end on a whole record, because a test appends another one to it.
const char PROJECT[] = "A/barrel\nwood, prop\n3\nNice\n\n\n\n";

class SaveSafetyTest : public FrameTest {
  protected:
    // Only A/barrel starts with a record, so whatever a save holds for A/crate or B/laser was
    // entered during the test.
    void SetUpCollection() {
        WriteFile("assets/A/barrel.png");
        WriteFile("assets/A/crate.obj");
        WriteFile("assets/B/laser.wav");
        WriteFile("project.bmkcat", PROJECT);
    }

    // A failed load is reported but does not stop the test: ASSERT needs a function that returns
    // void.
    AssetRecordMap SavedRecords() {
        AssetRecordMap records;
        EXPECT_TRUE(LoadProjectFile("project.bmkcat", records));
        return records;
    }

    // readlink adds no terminator; the zeroed buffer and the size less one supply it. The result
    // is empty for anything but a link, so a link replaced by a plain file shows up.
    static std::string LinkTarget(const char* link) {
        char target[256] = {};
        return readlink(link, target, sizeof target - 1) > 0 ? target : "";
    }
};

// Another window on the same folder, opened at the same time: it runs the
// same store code as this program's window, load at start and save at close.
struct OtherWindow {
    AnnotationStore records;
    ProjectFileSync sync{PROJECT_FILE_NAME};

    // Create it before either side saves, so that it starts from the same file contents as the
    // frame; then edit `records` and call Close.
    OtherWindow() { EXPECT_TRUE(sync.Load(records)); }
    void Close() { EXPECT_TRUE(sync.Save(records).saved); }
};

TEST_F(SaveSafetyTest, FilesThatCouldNotBeReadAreNeverOverwritten) {
    SetUpCollection();
    // Reading these fails even for root.
    ASSERT_EQ(std::remove("project.bmkcat"), 0);
    // Opening the link works, but reading from offset 0 fails because no memory is mapped there,
    // so this is a read error and not a missing file.
    ASSERT_EQ(symlink("/proc/self/mem", "project.bmkcat"), 0);
    ASSERT_EQ(symlink("/proc/self/mem", "config.cfg"), 0);
    OpenFrame();
    EXPECT_EQ(m_log.Texts(wxLOG_Error).size(), 2u);
    ClickRow(1);
    TypeInto(Probe().Tags(), "typed");
    CloseFrame();

    EXPECT_EQ(LinkTarget("project.bmkcat"), "/proc/self/mem");
    EXPECT_EQ(LinkTarget("config.cfg"), "/proc/self/mem");
    const std::vector<std::string> recovered = NamesStartingWith("project.bmkcat.recovered-");
    ASSERT_EQ(recovered.size(), 1u);
    AssetRecordMap kept;
    ASSERT_TRUE(LoadProjectFile(recovered[0], kept));
    EXPECT_EQ(kept["A/crate"].tagsText, "typed");
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find(recovered[0]), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("'config.cfg'"), std::string::npos) << warnings[1];
    // The prefix matches config.cfg itself, so a count of 1 means that no copy was left beside it.
    EXPECT_EQ(NamesStartingWith("config.cfg").size(), 1u);
}

TEST_F(SaveSafetyTest, AnOutsideEditSurvivesForceSaveAndClose) {
    SetUpCollection();
    OpenFrame();
    ClickRow(1);
    TypeInto(Probe().Tags(), "mine");
    // A text editor adds a record for an asset the window did not touch.
    WriteFile("project.bmkcat",
              std::string(PROJECT) + "B/laser\noutside\n4\nfrom an editor\n\n\n\n");
    ChooseMenu("File", "Force Save");
    PumpFor(50);
    // Force Save also brings the outside record into the list, where its rating of 4 shows as four
    // stars.
    EXPECT_EQ(RowTexts(2), (std::vector<std::string>{"B", "laser", "wav", "****", "outside",
                                                     "from an editor", "B/laser"}));
    CloseFrame();
    AssetRecordMap saved = SavedRecords();
    EXPECT_EQ(saved["A/crate"].tagsText, "mine");
    EXPECT_EQ(saved["B/laser"].notes, "from an editor");
    EXPECT_EQ(saved["A/barrel"].rating, 3);
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
}

// Notes the message of the first "Saving" dialog whose events the event
// loop handles.
class SavingDialogWatch : public wxEventFilter {
  public:
    // The filter sees the events of the whole program, so it must be taken out before this object
    // dies.
    SavingDialogWatch() { wxEvtHandler::AddFilter(this); }
    ~SavingDialogWatch() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& event) override {
        // dynamic_cast: the toolkit's own cast downcasts before it checks.
        auto* dialog = dynamic_cast<wxGenericProgressDialog*>(event.GetEventObject());
        if (m_message.empty() && dialog != nullptr && dialog->GetTitle() == "Saving") {
            m_message = dialog->GetMessage();
        }
        // Lets the event go on to its usual handlers; the filter only watches.
        return Event_Skip;
    }
    wxString m_message;
};

// Another program holding the save lock never freezes the window: the save
// says what it waits for, keeps the event loop going, and saves once the
// lock is let go.
TEST_F(SaveSafetyTest, AHeldLockKeepsTheWindowAliveAndTheSaveWaitsForIt) {
    SetUpCollection();
    OpenFrame();
    ClickRow(1);
    TypeInto(Probe().Tags(), "mine");
    // flock belongs to the open file, so this descriptor conflicts with one the save opens, even
    // within one process. O_CLOEXEC keeps programs started meanwhile from inheriting it and
    // holding the lock past the close.
    const int lock = open("project.bmkcat.lock", O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    // ChooseMenu keeps the test's own thread busy during the save, so another thread has to let go
    // of the lock, by closing its only descriptor after 1.5 seconds.
    std::thread otherProgram([lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        close(lock);
    });
    SavingDialogWatch watch;
    ChooseMenu("File", "Force Save");
    // A thread that is still joinable when destroyed would end the program.
    otherProgram.join();
    EXPECT_EQ(watch.m_message,
              "Brindlemark is waiting to save 'project.bmkcat': another program holds its lock "
              "'project.bmkcat.lock', or is still writing the file.");
    EXPECT_EQ(SavedRecords()["A/crate"].tagsText, "mine");
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
}

TEST_F(SaveSafetyTest, TwoWindowsEditingDifferentAssetsKeepBoth) {
    SetUpCollection();
    OpenFrame();
    OtherWindow other;
    other.records.SetRating("B/laser", 5);
    ClickRow(1);
    TypeInto(Probe().Notes(), "this window");
    // The other window saves first, so the frame finds a changed file when it closes and must keep
    // both edits.
    other.Close();
    CloseFrame();
    AssetRecordMap saved = SavedRecords();
    EXPECT_EQ(saved["B/laser"].rating, 5);
    EXPECT_EQ(saved["A/crate"].notes, "this window");
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.conflict-").empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
}

TEST_F(SaveSafetyTest, TwoWindowsEditingOneAssetKeepTheLastAndCopyTheOther) {
    SetUpCollection();
    OpenFrame();
    OtherWindow other;
    other.records.SetNotes("A/barrel", "the other window's");
    ClickRow(0);
    // Typing here adds to the text in the field: "Nice" becomes "Nice!".
    TypeInto(Probe().Notes(), "!");
    other.Close();
    CloseFrame();
    EXPECT_EQ(SavedRecords()["A/barrel"].notes, "Nice!");
    const std::vector<std::string> copies = NamesStartingWith("project.bmkcat.conflict-");
    ASSERT_EQ(copies.size(), 1u);
    // The copy holds the whole record as the other window saved it, with the tags and rating that
    // neither side changed.
    EXPECT_EQ(ReadFile(copies[0]), "A/barrel\nwood, prop\n3\nthe other window's\n\n\n\n");
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(copies[0]), std::string::npos) << warnings[0];
}

}  // namespace
