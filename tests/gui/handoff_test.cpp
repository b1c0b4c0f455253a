#include <sys/stat.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include "catalogue/catalogue.h"
#include "store/settings.h"
#include "support/frame_fixture.h"

namespace {

// What another program sees on the X clipboard, read while we keep serving it.
std::string ReadXClipboard() {
    std::string text;
    std::atomic<bool> done{false};
    std::thread reader([&] {
        if (FILE* pipe = popen("timeout 5 xclip -o -selection clipboard 2>/dev/null", "r")) {
            char buffer[512];
            size_t got;
            while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
            pclose(pipe);
        }
        done = true;
    });
    PumpUntil([&] { return done.load(); }, 8000);
    reader.join();
    return text;
}

class HandoffTest : public FrameTest {
  protected:
    void MakeCollection() {
        WriteFile("assets/Props/crate.obj");
        WriteFile("assets/Props/crate.png");
        WriteFile("assets/Props/notes.txt");
        WriteFile("assets/Sounds/laser.wav");
        OpenFrame();
    }

    // Right-clicks a row (or below the rows, for -1) and picks the menu's
    // item with the keyboard; returns how many menus opened.
    int CopyFromContextMenu(long row) {
        return CopyFromMenu([this, row] {
            if (row < 0) {
                ClickBelowLastRow(wxMOUSE_BTN_RIGHT);
            } else {
                ClickRow(row, wxMOUSE_BTN_RIGHT);
            }
        });
    }

    // Opens the row menu with `open` and picks its item with the keyboard;
    // returns how many menus opened.
    int CopyFromMenu(const std::function<void()>& open) {
        if (!m_watchingMenus) {
            m_watchingMenus = true;
            // The toolkit reports one popup more than once; count menus, not reports.
            m_frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
                event.Skip();
                if (event.GetMenu() == m_lastMenu) return;
                m_lastMenu = event.GetMenu();
                ++m_menusOpened;
                wxTheApp->CallAfter([] {
                    wxUIActionSimulator simulator;
                    PumpFor(150);
                    simulator.Char(WXK_DOWN);
                    PumpFor(80);
                    simulator.Char(WXK_RETURN);
                });
            });
        }
        m_lastMenu = nullptr;
        const int before = m_menusOpened;
        open();
        PumpFor(400);
        return m_menusOpened - before;
    }

    bool m_watchingMenus = false;
    wxMenu* m_lastMenu = nullptr;
    int m_menusOpened = 0;
};

TEST_F(HandoffTest, ContextMenuCopiesTheRelativePathOfTheChosenFile) {
    MakeCollection();
    ClickRow(2);  // another row is selected: the clicked row's asset is handed over
    ASSERT_EQ(CopyFromContextMenu(0), 1);
    EXPECT_EQ(ReadXClipboard(), "assets/Props/crate.obj");

    // Copying again leaves the second path; a deleted first choice gives way.
    std::remove("assets/Props/crate.obj");
    ASSERT_EQ(CopyFromContextMenu(0), 1);
    EXPECT_EQ(ReadXClipboard(), "assets/Props/crate.png");

    // No extension in the list: the stored path.
    ASSERT_EQ(CopyFromContextMenu(1), 1);
    EXPECT_EQ(ReadXClipboard(), "assets/Props/notes.txt");
}

TEST_F(HandoffTest, NoMenuBelowTheLastRow) {
    MakeCollection();
    EXPECT_EQ(CopyFromContextMenu(-1), 0);
}

TEST_F(HandoffTest, TheMenuKeyAndShiftF10OpenTheMenuOfTheRowChosenWithTheArrowKeys) {
    MakeCollection();
    ClickRow(0);  // the list has the keyboard
    wxUIActionSimulator simulator;
    const auto press = [&](int key, int modifiers = wxMOD_NONE) {
        simulator.Char(key, modifiers);
        PumpFor(100);
    };
    press(WXK_DOWN);
    ASSERT_EQ(CopyFromMenu([&] { press(WXK_MENU); }), 1);
    EXPECT_EQ(ReadXClipboard(), "assets/Props/notes.txt");
    press(WXK_DOWN);
    ASSERT_EQ(CopyFromMenu([&] { press(WXK_F10, wxMOD_SHIFT); }), 1);
    EXPECT_EQ(ReadXClipboard(), "assets/Sounds/laser.wav");
}

TEST_F(HandoffTest, TheMenuKeyOpensNothingWithoutARow) {
    MakeFolders("assets/Empty");
    OpenFrame();
    ClickAt(Probe().List(), wxPoint(40, 40));
    EXPECT_EQ(CopyFromMenu([] {
                  wxUIActionSimulator().Char(WXK_MENU);
                  PumpFor(100);
              }),
              0);
}

TEST_F(HandoffTest, ABusyClipboardIsReportedAndKeepsItsContent) {
    MakeCollection();
    ASSERT_EQ(CopyFromContextMenu(2), 1);
    ASSERT_EQ(ReadXClipboard(), "assets/Sounds/laser.wav");
    // Someone else in the program holds the clipboard open.
    ASSERT_TRUE(wxTheClipboard->Open());
    wxAssertHandler_t previous = wxSetAssertHandler(nullptr);  // "already open" is expected here
    ASSERT_EQ(CopyFromContextMenu(0), 1);
    wxSetAssertHandler(previous);
    wxTheClipboard->Close();
    EXPECT_EQ(m_log.Texts(wxLOG_Warning),
              (std::vector<std::string>{"Couldn't open the clipboard to save the data"}));
    EXPECT_EQ(ReadXClipboard(), "assets/Sounds/laser.wav");
}

// Opening a named pipe waits for a writer that never comes.
TEST_F(HandoffTest, ANamedPipeIsNeitherPreviewedNorHandedOver) {
    WriteFile("assets/Props/crate.png");
    MakeFolders("assets/Sounds");
    ASSERT_EQ(mkfifo("assets/Sounds/pipe.wav", 0600), 0);
    OpenFrame();
    ASSERT_EQ(CopyFromContextMenu(0), 1);
    ASSERT_EQ(ReadXClipboard(), "assets/Props/crate.png");

    ClickRow(1);
    EXPECT_EQ(Probe().List()->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED), 1);
    EXPECT_FALSE(Probe().FullBitmap()->GetBitmap().IsOk());
    EXPECT_FALSE(Probe().FullBitmap()->GetImage().IsOk());
    EXPECT_FALSE(Probe().ThumbBitmap()->GetBitmap().IsOk());
    EXPECT_FALSE(Probe().PlayButton()->IsEnabled());
    EXPECT_FALSE(Probe().StopButton()->IsEnabled());

    ASSERT_EQ(CopyFromContextMenu(1), 1);
    EXPECT_EQ(m_log.Texts(wxLOG_Warning),
              (std::vector<std::string>{
                  "'assets/Sounds/pipe.wav' is not a regular file, so it was not handed over."}));
    EXPECT_EQ(ReadXClipboard(), "assets/Props/crate.png");
}

// A window of the test's own that accepts dropped files.
class DropWindow : public wxFrame {
  public:
    DropWindow() : wxFrame(nullptr, wxID_ANY, "Drop here", wxPoint(760, 60), wxSize(300, 300)) {
        SetDropTarget(new Target(this));
    }
    wxArrayString dropped;

  private:
    class Target : public wxFileDropTarget {
      public:
        explicit Target(DropWindow* window) : m_window(window) {}
        bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& files) override {
            m_window->dropped = files;
            return true;
        }

      private:
        DropWindow* m_window;
    };
};

TEST_F(HandoffTest, DraggingARowDropsAFileThatExists) {
    MakeCollection();
    DropWindow* target = new DropWindow();
    target->Show();
    PumpFor(300);

    wxListCtrl* list = Probe().List();
    wxRect row;
    ASSERT_TRUE(list->GetItemRect(0, row));
    const wxPoint start = list->ClientToScreen(wxPoint(row.x + 30, row.y + row.height / 2));
    const wxPoint end = target->GetScreenRect().GetPosition() + wxPoint(150, 150);

    // The drag runs its own event loop until the button is released, so the
    // pointer is moved by another program while this one keeps serving events.
    std::atomic<bool> released{false};
    std::thread hand([&] {
        auto run = [](const std::string& command) {
            if (std::system(("xdotool " + command).c_str()) != 0) ADD_FAILURE() << command;
        };
        run("mousemove " + std::to_string(start.x) + " " + std::to_string(start.y));
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        run("mousedown 1");
        const int steps = 20;
        for (int step = 1; step <= steps; ++step) {
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
            const wxPoint at = start + (end - start) * step / steps;
            run("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        run("mouseup 1");
        released = true;
    });
    PumpUntil([&] { return released.load() && !target->dropped.empty(); }, 8000);
    hand.join();
    PumpFor(200);

    ASSERT_EQ(target->dropped.size(), 1u);
    const wxString dropped = target->dropped[0];
    EXPECT_TRUE(wxFileName(dropped).IsAbsolute()) << dropped;
    EXPECT_TRUE(wxFileExists(dropped)) << dropped;
    EXPECT_TRUE(dropped.EndsWith("/assets/Props/crate.obj")) << dropped;
    target->Destroy();
}

}  // namespace
