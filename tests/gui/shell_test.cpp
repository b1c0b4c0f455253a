/*
 * Drives the program's main window through menus, typed text and synthetic events, then checks the
 * widgets, the files it writes and the messages it logs. A test usually lays out files in the
 * working folder, opens the frame, acts through the probe while the event loop is pumped, and
 * compares what came out. Start-up, refresh timing, closing, the priorities dialog, the help links
 * and failed writes are covered in that order. Two orders matter throughout: a step for a modal
 * dialog is queued before the menu entry that opens it, and a test that enters a mounted folder
 * leaves it before the unmount.
 */
#include <sys/stat.h>

#include <unistd.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "store/settings.h"
#include "support/frame_fixture.h"

namespace {

using ShellTest = FrameTest;

// Separators become "---", so a comparison with the result also checks where they stand.
// GetItemLabelText drops mnemonics and accelerators, so the expected lists hold the bare words.
std::vector<std::string> MenuLabels(wxMenu* menu) {
    std::vector<std::string> labels;
    for (wxMenuItem* item : menu->GetMenuItems()) {
        labels.push_back(item->IsSeparator() ? "---" : item->GetItemLabelText().utf8_string());
    }
    return labels;
}

TEST_F(ShellTest, WindowAfterStartUp) {
    WriteFile("assets/A/x.png");
    OpenFrame();
    FrameProbe probe = Probe();

    EXPECT_EQ(m_frame->GetTitle(), "Brindlemark (Beta 0.6)");

    wxListCtrl* list = probe.List();
    const std::vector<std::string> expectedColumns = {"Author",  "Name",     "Formats", "My rating",
                                                      "My tags", "My notes", "Path"};
    // An ASSERT, because the loop below indexes seven columns.
    ASSERT_EQ(list->GetColumnCount(), 7);
    for (int i = 0; i < 7; ++i) {
        wxListItem column;
        // GetColumn fills in only the fields named in the mask; without the format flag the
        // alignment checked below would not be read.
        column.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_FORMAT);
        list->GetColumn(i, column);
        EXPECT_EQ(column.GetText().utf8_string(), expectedColumns[i]);
        EXPECT_EQ(column.GetAlign(), wxLIST_FORMAT_LEFT);
    }

    wxMenuBar* bar = m_frame->GetMenuBar();
    // Stops the test here if a menu is missing, since GetMenu(3) below needs all four.
    ASSERT_EQ(bar->GetMenuCount(), 4u);
    EXPECT_EQ(bar->GetMenuLabelText(0), "File");
    EXPECT_EQ(bar->GetMenuLabelText(1), "Export");
    EXPECT_EQ(bar->GetMenuLabelText(2), "Priorities");
    EXPECT_EQ(bar->GetMenuLabelText(3), "Help");
    EXPECT_EQ(
        MenuLabels(bar->GetMenu(0)),
        (std::vector<std::string>{"Force Save", "Save as", "Load", "---", "Refresh asset list"}));
    EXPECT_EQ(MenuLabels(bar->GetMenu(1)),
              (std::vector<std::string>{"Export now", "Configure..."}));
    EXPECT_EQ(MenuLabels(bar->GetMenu(2)), (std::vector<std::string>{"Configure..."}));
    EXPECT_EQ(MenuLabels(bar->GetMenu(3)),
              (std::vector<std::string>{"Help Wiki", "Visit " + MAKER_HOST.utf8_string()}));

    EXPECT_FALSE(probe.FilterButton()->IsEnabled());
    EXPECT_FALSE(probe.AddTagButton()->IsEnabled());
    EXPECT_FALSE(probe.TagsChoice()->IsEnabled());
    EXPECT_EQ(probe.TagsChoice()->GetCount(), 0u);
    EXPECT_TRUE(probe.PlayButton()->IsEnabled());
    EXPECT_TRUE(probe.StopButton()->IsEnabled());
    // The index equals the number of stars at both ends checked here: 0 is "Unrated" and 5 is
    // "*****".
    EXPECT_EQ(probe.Rating()->GetSelection(), 0);
    EXPECT_EQ(probe.Rating()->GetString(0), "Unrated");
    EXPECT_EQ(probe.Rating()->GetString(5), "*****");
    EXPECT_TRUE(probe.Tags()->IsEmpty());
    EXPECT_TRUE(probe.Notes()->IsEmpty());

    // The sashes are set again on the first idle event, after the frame has its size.
    EXPECT_EQ(probe.MainSplitter()->GetSashPosition(), 125);
    EXPECT_EQ(probe.DetailSplitter()->GetSashPosition(), 257);
    EXPECT_EQ(probe.PreviewSplitter()->GetSashPosition(), 200);
    // A horizontal split puts one pane above the other, so 125 is measured from the top; in the
    // vertical split, 200 is measured from the left.
    EXPECT_EQ(probe.MainSplitter()->GetSplitMode(), wxSPLIT_HORIZONTAL);
    EXPECT_EQ(probe.PreviewSplitter()->GetSplitMode(), wxSPLIT_VERTICAL);

    EXPECT_TRUE(m_frame->GetIcons().GetIconCount() >= 4u);
    EXPECT_TRUE(probe.SoundBitmap().IsOk());
    EXPECT_EQ(probe.SoundBitmap().GetSize(), wxSize(231, 66));
}

TEST_F(ShellTest, OneAutomaticRefreshAfterTheFirstActivationOnly) {
    // Built by hand instead of through OpenFrame, so the test can look at the frame before it is
    // shown and before its first activation.
    ObservedFrame* frame = new ObservedFrame();
    m_frame = frame;
    m_frameRef = frame;
    EXPECT_TRUE(Probe().RefreshPending());
    EXPECT_EQ(frame->GetTitle(), "Brindlemark (Beta 0.6)");
    long long firstActivation = 0;
    // Handlers bound last run first, so the time is taken before the frame's own handler starts
    // the timer. Skip() passes the event on; without it that handler would not see the activation.
    frame->Bind(wxEVT_ACTIVATE, [&](wxActivateEvent& event) {
        // Zero means "none yet", so a second activation during start-up does not move the starting
        // point of the measurement.
        if (firstActivation == 0) firstActivation = NowMs();
        event.Skip();
    });
    ShowAndFocus(frame);
    // The constructor does not scan; the list stays empty until the timer.
    EXPECT_EQ(frame->scanStarts.size(), 0u);
    // Waiting for a finished scan also guarantees that scanStarts[0] exists when the delay is
    // computed.
    ASSERT_TRUE(PumpUntil([&] { return frame->scansFinished == 1; }, 5000));
    ASSERT_NE(firstActivation, 0);
    const long long delay = frame->scanStarts[0] - firstActivation;
    // Only the upper bound is scaled, because a slow machine can lengthen the delay but not
    // shorten it. With a scale of 1, an activation at 1000 and a scan at 1100 give 100, which lies
    // within 95 to 600.
    EXPECT_GE(delay, 95);
    EXPECT_LE(delay, 600 * TestTimeScale());

    // Later activations and deactivations restart the timer, which then finds
    // nothing pending.
    for (bool active : {false, true, false, true}) {
        wxActivateEvent activation(wxEVT_ACTIVATE, active);
        activation.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(activation);
        // Each event gets 150 ms of event loop, so that the restarted timer can run out before the
        // next event restarts it.
        PumpFor(150);
    }
    EXPECT_TRUE(Probe().RefreshTimer().IsRunning() == false);
    EXPECT_EQ(frame->scanStarts.size(), 1u);
}

TEST_F(ShellTest, BurstOfFilterEditsGivesOneRefreshASecondAfterTheLast) {
    WriteFile("assets/A/x.png");
    OpenFrame();
    long long lastEdit = 0;
    // Overwritten at each edit, so after the burst it holds the time of the last one, from which
    // the delay is measured.
    Probe().Filter()->Bind(wxEVT_TEXT, [&](wxCommandEvent& event) {
        lastEdit = NowMs();
        event.Skip();
    });
    // Opening the frame has already scanned, so the checks below count from this number and not
    // from zero.
    const size_t before = m_frame->scanStarts.size();
    for (const char* piece : {"p", "n", "g"}) {
        TypeInto(Probe().Filter(), piece);
        // Edits fall at about 0, 300 and 600 ms. A timer restarted by each of them fires near
        // 1600; one that only the first edit started would fire near 1000.
        PumpFor(300);
        EXPECT_EQ(m_frame->scanStarts.size(), before) << "no scan per keystroke";
    }
    EXPECT_EQ(Probe().Filter()->GetValue(), "png");
    WaitForScans(static_cast<int>(before) + 1);
    // Longer than the one-second delay, so a second scan left over from an earlier edit would
    // start within this wait and break the count below.
    PumpFor(1300);
    ASSERT_EQ(m_frame->scanStarts.size(), before + 1);
    const long long delay = m_frame->scanStarts.back() - lastEdit;
    EXPECT_GE(delay, 995);
    EXPECT_LE(delay, 1500 * TestTimeScale());
}

TEST_F(ShellTest, ClosingWritesSettingsAndProjectEvenWhenNothingChanged) {
    OpenFrame();
    // Neither file exists while the window is open, so finding them at the end shows that closing
    // wrote them.
    EXPECT_FALSE(PathExists("config.cfg"));
    EXPECT_FALSE(PathExists("project.bmkcat"));
    // A close request that may be vetoed still closes the window.
    wxCloseEvent request(wxEVT_CLOSE_WINDOW, m_frame->GetId());
    request.SetCanVeto(true);
    request.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(request);
    EXPECT_FALSE(request.GetVeto());
    // The frame can still be probed here: wxWidgets puts off deleting a top-level window until the
    // event loop runs, which the next line waits for.
    EXPECT_EQ(Probe().Media(), nullptr);
    ASSERT_TRUE(PumpUntil([this] { return !m_frameRef; }));
    // The first line holds the preview priorities and the second the copy priorities.
    EXPECT_EQ(ReadFile("config.cfg"),
              "png tga bmp gif jpg jpeg ogg mp3 wav\nobj ogg mp3 wav png tga bmp gif jpg jpeg\n");
    EXPECT_TRUE(PathExists("project.bmkcat"));
    EXPECT_EQ(ReadFile("project.bmkcat"), "");
}

TEST_F(ShellTest, EmptyMenuEntriesDoNothing) {
    WriteFile("assets/A/x.png");
    OpenFrame();
    const auto rows = AllRows();
    for (auto [menu, label] : {std::pair{"File", "Save as"}, std::pair{"Export", "Export now"},
                               std::pair{"Export", "Configure..."}}) {
        ChooseMenu(menu, label);
        PumpFor(100);
    }
    EXPECT_EQ(AllRows(), rows);
    EXPECT_FALSE(PathExists("project.bmkcat"));
    // The one scan is the one from opening the frame; none of the entries started another.
    EXPECT_EQ(m_frame->scanStarts.size(), 1u);
    EXPECT_TRUE(m_log.Texts(wxLOG_Warning).empty());
    EXPECT_TRUE(m_log.Texts(wxLOG_Error).empty());
}

// Runs `step` inside the priorities dialog's modal loop once it is shown.
void WhenDialogShown(PrioritiesDlgGui* dialog, std::function<void()> step) {
    // Must be called before the menu entry is chosen, because ChooseMenu does not return until the
    // modal dialog closes. The queued call then runs inside an event loop. It copies `dialog` and
    // `step`, as this function has returned by then; what `step` itself captures by reference must
    // live until ChooseMenu returns.
    wxTheApp->CallAfter([dialog, step] {
        ASSERT_TRUE(PumpUntil([dialog] { return dialog->IsModal() && dialog->IsShown(); }));
        // Simulated keys go to whichever window has the focus, so the dialog is brought forward
        // and given time to get it before the step types.
        dialog->Raise();
        PumpFor(150);
        step();
    });
}

class PrioritiesDialogTest : public FrameTest {
  protected:
    // Takes a button's id and hides the fixture's function of the same name, which is why that one
    // is called with its class name below.
    void ClickButton(wxWindowID id) {
        wxWindow* button = Probe().PrioritiesDialog()->FindWindow(id);
        ASSERT_NE(button, nullptr);
        FrameTest::ClickButton(button);
    }
};

TEST_F(PrioritiesDialogTest, OkAppliesBothListsAndCancelChangesNothing) {
    OpenFrame();
    PrioritiesDlgGui* dialog = Probe().PrioritiesDialog();
    EXPECT_EQ(dialog->GetTitle(), "File extension priorities");

    wxString shownPreview, shownCopy;
    WhenDialogShown(dialog, [&] {
        shownPreview = dialog->m_previewPrioritiesText->GetValue();
        shownCopy = dialog->m_copyPrioritiesText->GetValue();
        TypeInto(dialog->m_previewPrioritiesText, "PNG; .jpg,,wav", true);
        TypeInto(dialog->m_copyPrioritiesText, "OBJ", true);
        ClickButton(wxID_OK);
    });
    ChooseMenu("Priorities", "Configure...");
    // ChooseMenu has returned, so the step has run and the two captured strings are filled.
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(shownPreview, DEFAULT_PREVIEW_PRIORITIES);
    EXPECT_EQ(shownCopy, DEFAULT_COPY_PRIORITIES);
    // The text is lowercased and split at every semicolon, comma and space. In "PNG; .jpg,,wav"
    // the "; " leaves one empty entry between "png" and ".jpg", and ",," leaves another before
    // "wav".
    const wxArrayString expectedPreview = [] {
        wxArrayString list;
        for (const char* entry : {"png", "", ".jpg", "", "wav"}) list.push_back(entry);
        return list;
    }();
    EXPECT_EQ(previewPriorities, expectedPreview);
    ASSERT_EQ(copyPriorities.size(), 1u);
    EXPECT_EQ(copyPriorities[0], "obj");

    // Reopening shows the lists with two spaces where an empty entry stands;
    // typing there and cancelling keeps the lists.
    WhenDialogShown(dialog, [&] {
        shownPreview = dialog->m_previewPrioritiesText->GetValue();
        TypeInto(dialog->m_previewPrioritiesText, "wav", true);
        TypeInto(dialog->m_copyPrioritiesText, "", true);
        ClickButton(wxID_CANCEL);
    });
    ChooseMenu("Priorities", "Configure...");
    // Entries are joined with one space, so an empty entry shows as two spaces in a row, and
    // splitting the text again gives the same five entries.
    EXPECT_EQ(shownPreview, "png  .jpg  wav");
    EXPECT_EQ(previewPriorities, expectedPreview);
    ASSERT_EQ(copyPriorities.size(), 1u);

    // OK without changes keeps the same lists, empty entries included.
    WhenDialogShown(dialog, [&] { ClickButton(wxID_OK); });
    ChooseMenu("Priorities", "Configure...");
    EXPECT_EQ(previewPriorities, expectedPreview);

    CloseFrame();
    EXPECT_EQ(ReadFile("config.cfg"), "png  .jpg  wav\nobj\n");
}

TEST_F(PrioritiesDialogTest, ReturnPressesOkAndEscapeCancels) {
    OpenFrame();
    PrioritiesDlgGui* dialog = Probe().PrioritiesDialog();
    WhenDialogShown(dialog, [&] {
        // The trailing newline is typed as the Return key.
        TypeInto(dialog->m_copyPrioritiesText, "wav obj\n", true);
        if (!PumpUntil([dialog] { return !dialog->IsShown(); }, 1000)) {
            ADD_FAILURE() << "Return did not press OK";
            // Ends the modal loop when Return did not, since ChooseMenu below would otherwise
            // never return and the test would hang.
            dialog->EndModal(wxID_CANCEL);
        }
    });
    ChooseMenu("Priorities", "Configure...");
    EXPECT_FALSE(dialog->IsShown());
    ASSERT_EQ(copyPriorities.size(), 2u);
    EXPECT_EQ(copyPriorities[0], "wav");

    WhenDialogShown(dialog, [&] {
        TypeInto(dialog->m_previewPrioritiesText, "tga", true);
        wxUIActionSimulator().Char(WXK_ESCAPE);
    });
    ChooseMenu("Priorities", "Configure...");
    EXPECT_FALSE(dialog->IsShown());
    // The "tga" typed before Escape was dropped, so the list still starts with "png".
    EXPECT_EQ(previewPriorities[0], "png");
}

TEST_F(ShellTest, HelpEntriesOpenTheMakersPagesInTheBrowser) {
    // A browser of our own that notes what it was asked to open.
    WriteFile("bin/xdg-open", "#!/bin/sh\necho \"$1\" >> \"$(dirname \"$0\")/opened\"\n");
    // The shell script needs its execute bit to be found and run through PATH.
    ASSERT_EQ(chmod("bin/xdg-open", 0755), 0);
    const std::string bin = m_folder.Path() + "/bin";
    const char* oldPath = getenv("PATH");
    // Copied before setenv, which may invalidate the pointer from getenv. An unset PATH gives a
    // null pointer and is kept as an empty string.
    const std::string savedPath = oldPath ? oldPath : "";
    // Put in front so our script is found before an installed one; the old entries stay because
    // the script itself calls dirname.
    setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
    // The browser starts asynchronously, so each entry waits for its own line;
    // otherwise the two launches may finish in either order.
    const auto linesOpened = [](long count) {
        return PumpUntil(
            [count] {
                const std::string lines = ReadFile("bin/opened");
                return std::count(lines.begin(), lines.end(), '\n') == count;
            },
            5000);
    };
    OpenFrame();
    ChooseMenu("Help", "Help Wiki");
    const bool wikiOpened = linesOpened(1);
    ChooseMenu("Help", "Visit " + MAKER_HOST);
    const bool siteOpened = linesOpened(2);
    // Restored before the ASSERT, which leaves the test at once on failure and would let the
    // changed PATH reach later tests.
    setenv("PATH", savedPath.c_str(), 1);
    ASSERT_TRUE(wikiOpened && siteOpened) << ReadFile("bin/opened");
    EXPECT_EQ(ReadFile("bin/opened"), "http://" + MAKER_HOST.utf8_string() + "/wiki/\nhttp://" +
                                          MAKER_HOST.utf8_string() + "\n");
}

// Mounts a small file system for the working folder's files; needs root.
class MountedFolder {
  public:
    // A failure is not reported here: without root the mount is not even tried, and Mounted()
    // tells the caller to skip.
    MountedFolder(const std::string& path, const std::string& options) : m_path(path) {
        MakeFolders(path);
        m_mounted =
            geteuid() == 0 &&
            std::system(("mount -t tmpfs -o " + options + " tmpfs '" + path + "'").c_str()) == 0;
    }
    // Unmounting fails while the process's current folder lies inside the mount, so a test must
    // step out before this object is destroyed.
    ~MountedFolder() {
        if (m_mounted && std::system(("umount '" + m_path + "'").c_str()) != 0) {
            ADD_FAILURE() << "could not unmount " << m_path;
        }
    }
    bool Mounted() const { return m_mounted; }

  private:
    std::string m_path;
    bool m_mounted = false;
};

TEST_F(ShellTest, AProjectFileThatIsAFolderStillLetsTheWindowClose) {
    WriteFile("assets/A/x.png");
    // A folder already holds the project file's name, so the file cannot be written there.
    MakeFolders("project.bmkcat");
    OpenFrame();
    CloseFrame();
    EXPECT_TRUE(std::filesystem::is_directory("project.bmkcat"));
    const auto errors = m_log.Texts(wxLOG_Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("project.bmkcat"), std::string::npos) << errors[0];
    // The settings are written even though the project file failed.
    EXPECT_TRUE(PathExists("config.cfg"));
}

TEST_F(ShellTest, AFullDiskKeepsTheOldProjectFile) {
    MountedFolder disk("work", "size=32k");
    if (!disk.Mounted()) GTEST_SKIP() << "mounting a small file system needs root";
    std::filesystem::current_path("work");
    WriteFile("project.bmkcat", "Old/asset\nkept\n5\n\n\n\n\n");
    // The paths alone, "A/sound_0" to "A/sound_2999", come to 34890 bytes, so a project file that
    // names them all cannot fit on a disk of 32768.
    for (int i = 0; i < 3000; ++i) WriteFile("assets/A/sound_" + std::to_string(i) + ".wav");
    OpenFrame();
    CloseFrame();
    std::filesystem::current_path("..");
    EXPECT_TRUE(ReadFile("work/project.bmkcat") == "Old/asset\nkept\n5\n\n\n\n\n");
    EXPECT_FALSE(m_log.Texts(wxLOG_Error).empty());
}

// A session that ends cannot wait for an answer: the annotations go to the
// user's own data folder.
TEST_F(ShellTest, AReadOnlyWorkingFolderIsReportedAtCloseAndTheAnnotationsRescued) {
    MakeFolders("ro/assets/A");
    WriteFile("ro/assets/A/x.png");
    // The files are made before the mount turns the folder read-only.
    WriteFile("ro/project.bmkcat", "Old/asset\nkept\n5\n\n\n\n\n");
    if (!MountReadOnly("ro")) {
        GTEST_SKIP() << "a read-only mount needs root";
    }
    std::filesystem::current_path("ro");
    OpenFrame();
    ClickRow(0);
    TypeInto(Probe().Notes(), "rescued");
    CloseFrame();  // a close that cannot be refused, as at the session's end
    std::filesystem::current_path("..");
    ASSERT_EQ(std::system("umount ro"), 0);
    EXPECT_EQ(ReadFile("ro/project.bmkcat"), "Old/asset\nkept\n5\n\n\n\n\n");
    // Why the project file and config.cfg were not written (and the journal
    // not either, when its writer's report has arrived).
    const std::vector<std::string> errors = m_log.Texts(wxLOG_Error);
    for (const char* file : {"'project.bmkcat'", "'config.cfg'"}) {
        EXPECT_TRUE(std::any_of(errors.begin(), errors.end(), [file](const std::string& error) {
            return error.find(file) != std::string::npos;
        })) << file;
    }
    // The end of the rescue file's name is not known in advance, so it is looked up by its
    // beginning.
    const std::vector<std::string> rescued =
        NamesStartingWith("xdg-data/brindlemark/project.bmkcat.recovered-");
    ASSERT_EQ(rescued.size(), 1u);
    // The asset's record holds its path without the extension, an empty line, the rating 0 for
    // unrated, and the note typed above.
    EXPECT_NE(ReadFile(rescued[0]).find("A/x\n\n0\nrescued\n"), std::string::npos);
    const std::vector<std::string> warnings = m_log.Texts(wxLOG_Warning);
    // An ASSERT, because calling back() on an empty vector is undefined.
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings.back().find(rescued[0]), std::string::npos) << warnings.back();
}

}  // namespace
