#include "support/frame_fixture.h"
#include "frame/selection.h"

#include <unistd.h>
#include <cstdio>
#include <cstdlib>

#include <wx/uiaction.h>

#include "catalogue/asset_scan.h"
#include "catalogue/catalogue.h"
#include "catalogue/filter.h"
#include "catalogue/folder_listing.h"
#include "catalogue/list_columns.h"
#include "store/annotation_store.h"
#include "store/asset_record.h"
#include "store/settings.h"

void ResetProgramState() {
    assetRecords = AnnotationStore();
    idtopath.clear();
    authorsWarnedAbout.clear();
    listingWarningsGiven.clear();
    filterTokens.clear();
    ClearSelection();
    previewPriorities.clear();
    copyPriorities.clear();
}

bool MountReadOnly(const std::string& folder) {
    return geteuid() == 0 && std::system(("mount --bind " + folder + " " + folder +
                                          " && mount -o remount,bind,ro " + folder)
                                             .c_str()) == 0;
}

void ShowAndFocus(wxTopLevelWindow* window) {
    window->Show(true);
    // Xvfb runs no window manager to hand the new window the keyboard focus;
    // Raise asks the X server for it directly, as a window manager would.
    window->Raise();
}

FrameTest::FrameTest() {
    ResetProgramState();
    // What the program rescues at the session's end stays inside the test's folder.
    setenv("XDG_DATA_HOME", (m_folder.Path() + "/xdg-data").c_str(), 1);
    // So does the shared thumbnail cache.
    setenv("XDG_CACHE_HOME", (m_folder.Path() + "/xdg-cache").c_str(), 1);
}

FrameTest::~FrameTest() {
    CloseFrame();
    if (HasFailure()) {
        for (const LogCapture::Entry& entry : m_log.Entries()) {
            std::fprintf(stderr, "log[%d]: %s\n", static_cast<int>(entry.level),
                         entry.text.c_str());
        }
    }
}

ObservedFrame* FrameTest::OpenFrame() {
    m_frame = new ObservedFrame();
    m_frameRef = m_frame;
    ShowAndFocus(m_frame);
    ObservedFrame* frame = m_frame;
    EXPECT_TRUE(PumpUntil([frame] { return frame->scansFinished >= 1; }, 10000))
        << "the first scan did not run";
    // Tests start from the window a user first sees: the splitters' first idle
    // event on screen, which a busy machine may deliver only after the scan,
    // has set the sashes. Tests of the layout assert the positions.
    EXPECT_TRUE(PumpUntil([this] {
        return Probe().MainSplitter()->GetSashPosition() == MAIN_SASH &&
               Probe().DetailSplitter()->GetSashPosition() == DETAIL_SASH &&
               Probe().PreviewSplitter()->GetSashPosition() == PREVIEW_SASH;
    })) << "the sashes were not set";
    PumpFor(50);
    return m_frame;
}

void FrameTest::CloseFrame() {
    if (!m_frameRef) return;
    m_frame->Close(true);
    EXPECT_TRUE(PumpUntil([this] { return !m_frameRef; }, 5000)) << "the window did not close";
    m_frame = nullptr;
}

void FrameTest::ClickAt(wxWindow* window, const wxPoint& clientPoint, int button) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window->ClientToScreen(clientPoint));
    PumpFor(30);
    simulator.MouseClick(button);
    PumpFor(80);
}

void FrameTest::TypeOn(const std::string& text) {
    wxUIActionSimulator simulator;
    for (char c : text) {
        simulator.Text(std::string(1, c).c_str());
        PumpFor(15);
    }
    PumpFor(50);
}

void FrameTest::ClickRow(long row, int button) {
    wxListCtrl* list = Probe().List();
    wxRect rect;
    ASSERT_TRUE(list->GetItemRect(row, rect));
    list->EnsureVisible(row);
    PumpFor(20);
    list->GetItemRect(row, rect);
    ClickAt(list, wxPoint(rect.x + 20, rect.y + rect.height / 2), button);
    // A big or slow picture arrives after the click; the tests look at it shown.
    PumpUntil([this] { return !Probe().PreviewPending(); }, 20000 * TestTimeScale());
}

void FrameTest::ClickBelowLastRow(int button) {
    // Room below the rows, as a user makes it by dragging the sash down.
    Probe().MainSplitter()->SetSashPosition(450);
    PumpFor(100);
    wxListCtrl* list = Probe().List();
    const wxSize size = list->GetClientSize();
    ClickAt(list, wxPoint(size.x / 2, size.y - 4), button);
    Probe().MainSplitter()->SetSashPosition(MAIN_SASH);
    PumpFor(100);
}

void FrameTest::TypeInto(wxTextCtrl* field, const std::string& text, bool replace) {
    // Near the left edge: a click at the far right of a GTK entry does not
    // always focus it. End then puts the caret after the text.
    ClickAt(field, wxPoint(10, field->GetClientSize().y / 2));
    wxUIActionSimulator simulator;
    if (replace) {
        simulator.Char('a', wxMOD_CONTROL);
    } else {
        simulator.Char(WXK_END);
    }
    PumpFor(30);
    for (char c : text) {
        if (c == '\n') {
            simulator.Char(WXK_RETURN);
        } else if (c >= 'A' && c <= 'Z') {
            simulator.Char(c - 'A' + 'a', wxMOD_SHIFT);
        } else {
            simulator.Text(std::string(1, c).c_str());
        }
        PumpFor(15);
    }
    PumpFor(50);
}

void FrameTest::ChooseMenu(const wxString& menu, const wxString& label) {
    const int id = Probe().MenuItemId(menu, label);
    ASSERT_NE(id, wxNOT_FOUND) << menu << " > " << label;
    wxCommandEvent command(wxEVT_MENU, id);
    command.SetEventObject(m_frame);
    m_frame->GetEventHandler()->ProcessEvent(command);
}

void FrameTest::WaitForScans(int count, int timeoutMs) {
    ObservedFrame* frame = m_frame;
    EXPECT_TRUE(PumpUntil([frame, count] { return frame->scansFinished >= count; }, timeoutMs))
        << "expected " << count << " scans, saw " << frame->scansFinished;
}

std::vector<std::string> FrameTest::RowTexts(long row) const {
    std::vector<std::string> texts;
    wxListCtrl* list = Probe().List();
    for (int column = 0; column < list->GetColumnCount(); ++column) {
        texts.push_back(list->GetItemText(row, column).utf8_string());
    }
    return texts;
}

long FrameTest::RowOf(const std::string& assetPath) const {
    for (long row = 0; row < Probe().List()->GetItemCount(); ++row) {
        if (RowTexts(row)[PATH_COLUMN] == assetPath) return row;
    }
    ADD_FAILURE() << assetPath << " is not listed";
    return 0;
}

std::vector<std::vector<std::string>> FrameTest::AllRows() const {
    std::vector<std::vector<std::string>> rows;
    for (long row = 0; row < Probe().List()->GetItemCount(); ++row) rows.push_back(RowTexts(row));
    return rows;
}
