// What the user typed is on disk within seconds, whatever ends the program,
// and a save that fails at close never ends the session silently.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/uiaction.h>

#include "catalogue/list_columns.h"
#include "store/asset_record.h"
#include "support/frame_fixture.h"

extern char** environ;

namespace {

const char CHILD_FOLDER_VARIABLE[] = "BRINDLEMARK_TEST_CHILD_FOLDER";
const char TYPED_MARKER[] = "typed";

class DurabilityTest : public FrameTest {
  protected:
    void MakeCollection() {
        WriteFile("assets/A/barrel.png");
        WriteFile("assets/A/crate.obj");
    }
};

// Run only by the test below, in a process of its own: types a note into the
// window in the folder it is given and waits to be killed.
TEST_F(DurabilityTest, DISABLED_ChildTypesANoteAndWaitsForTheKill) {
    const char* folder = std::getenv(CHILD_FOLDER_VARIABLE);
    ASSERT_NE(folder, nullptr);
    std::filesystem::current_path(folder);
    OpenFrame();
    ClickRow(1);
    TypeInto(Probe().Notes(), "typed before the kill");
    WriteFile(TYPED_MARKER);
    PumpFor(60000);
}

TEST_F(DurabilityTest, AnEditComesBackAfterTheProgramWasKilled) {
    MakeCollection();
    setenv(CHILD_FOLDER_VARIABLE, m_folder.Path().c_str(), 1);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string filter =
        "--gtest_filter=DurabilityTest.DISABLED_ChildTypesANoteAndWaitsForTheKill";
    char* const argv[] = {const_cast<char*>(self.c_str()), const_cast<char*>(filter.c_str()),
                          const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    pid_t child;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ), 0);
    const bool typed = PumpUntil([] { return PathExists(TYPED_MARKER); }, 30000);
    // A few seconds after the last keystroke, nothing saved the project file.
    PumpFor(3000);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(typed) << "the child did not type";
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(PathExists("project.bmkcat"));

    OpenFrame();
    EXPECT_EQ(assetRecords["A/crate"].notes, "typed before the kill");
    EXPECT_EQ(RowTexts(1)[NOTES_COLUMN], "typed before the kill");
    EXPECT_EQ(m_log.Texts(wxLOG_Message).size(), 1u);
    // Now this window's journal holds it; the dead one's is gone.
    EXPECT_EQ(NamesStartingWith("project.bmkcat.journal-").size(), 1u);
    CloseFrame();
    EXPECT_NE(ReadFile("project.bmkcat").find("A/crate\n\n0\ntyped before the kill\n"),
              std::string::npos);
    EXPECT_TRUE(NamesStartingWith("project.bmkcat.journal-").empty());
}

// A record cut short by the kill never replaces a whole one.
TEST_F(DurabilityTest, ARecordCutShortInAJournalIsLeftOut) {
    MakeCollection();
    WriteFile("project.bmkcat", "A/crate\nsaved\n2\nsaved notes\n\n\n\n");
    WriteFile("project.bmkcat.journal-Ab3dE9",
              "A/barrel\nfrom journal\n4\nwhole\n\n\n\nA/crate\nhalf\n5\n");
    OpenFrame();
    EXPECT_EQ(assetRecords["A/barrel"].notes, "whole");
    EXPECT_EQ(assetRecords["A/barrel"].rating, 4);
    EXPECT_EQ(assetRecords["A/crate"].notes, "saved notes");
    EXPECT_EQ(assetRecords["A/crate"].rating, 2);
}

// Answers the question a failed save at close asks, with the keyboard.
void AnswerTheCloseQuestionWith(int key) {
    wxTheApp->CallAfter([key] {
        PumpFor(500);
        wxUIActionSimulator().Char(key);
    });
}

TEST_F(DurabilityTest, AFailedSaveAtCloseKeepsTheWindowOpenUntilASaveWorks) {
    MakeFolders("ro/assets/A");
    WriteFile("ro/assets/A/crate.obj");
    if (!MountReadOnly("ro")) {
        GTEST_SKIP() << "a read-only mount needs root";
    }
    std::filesystem::current_path("ro");
    OpenFrame();
    ClickRow(0);
    TypeInto(Probe().Notes(), "precious");

    // Cancel: the window stays, with what was typed.
    AnswerTheCloseQuestionWith(WXK_ESCAPE);
    m_frame->Close(false);
    PumpFor(300);
    ASSERT_TRUE(m_frameRef) << "the window closed without saving";
    EXPECT_EQ(assetRecords["A/crate"].notes, "precious");
    EXPECT_FALSE(m_log.Texts(wxLOG_Error).empty());  // why it failed

    // The folder can be written again while the question is open: Retry
    // saves, and the window closes.
    wxTheApp->CallAfter([] {
        PumpFor(500);
        if (std::system("mount -o remount,bind,rw .") != 0) ADD_FAILURE() << "remount";
        wxUIActionSimulator().Char(WXK_RETURN);
    });
    m_frame->Close(false);
    EXPECT_TRUE(PumpUntil([this] { return !m_frameRef; }, 5000)) << "Retry did not close";
    std::filesystem::current_path("..");
    ASSERT_EQ(std::system("umount ro"), 0);
    EXPECT_NE(ReadFile("ro/project.bmkcat").find("A/crate\n\n0\nprecious\n"), std::string::npos);
}

}  // namespace
