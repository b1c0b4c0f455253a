#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/weakref.h>

#include "frame/organizer_frame.h"
#include "harness/event_pump.h"
#include "harness/frame_probe.h"
#include "harness/temp_folder.h"
#include "support/log_capture.h"

// The real main window, with a note of when each scan ran.
class ObservedFrame : public OrganizerFrame {
  public:
    std::vector<long long> scanStarts;  // NowMs() at the start of each scan
    std::vector<long long> scanEnds;
    int scansFinished = 0;
    int deepestNesting = 0;  // more than 1: a scan started inside another

  protected:
    void OnRefreshAssets(wxCommandEvent& event) override {
        scanStarts.push_back(NowMs());
        deepestNesting = std::max(deepestNesting, ++m_nesting);
        OrganizerFrame::OnRefreshAssets(event);
        --m_nesting;
        scanEnds.push_back(NowMs());
        ++scansFinished;
    }

  private:
    int m_nesting = 0;
};

// Each test gets its own temporary working folder (fixture files go there
// before OpenFrame), a clean program-wide state and a log capture.
class FrameTest : public testing::Test {
  protected:
    FrameTest();
    ~FrameTest() override;

    // Creates and shows the main window and waits for its first scan.
    ObservedFrame* OpenFrame();
    // Closes the window the way the close box does and waits until it is gone.
    void CloseFrame();

    FrameProbe Probe() const { return FrameProbe(m_frame); }

    // User actions, through the real input path (X test events).
    void ClickAt(wxWindow* window, const wxPoint& clientPoint, int button = wxMOUSE_BTN_LEFT);
    void ClickRow(long row, int button = wxMOUSE_BTN_LEFT);
    // A click in the middle of `button`.
    void ClickButton(wxWindow* button) {
        ClickAt(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
    }
    void ClickBelowLastRow(int button = wxMOUSE_BTN_LEFT);
    // Clicks into the field and types `text`; with `replace` the old text is
    // selected first (Ctrl+A) so the typing replaces it.
    void TypeInto(wxTextCtrl* field, const std::string& text, bool replace = false);
    // Types without touching the mouse, wherever the keyboard focus is.
    static void TypeOn(const std::string& text);
    // Sends the command of a menu item, as choosing it in the menu bar does.
    void ChooseMenu(const wxString& menu, const wxString& label);
    // Waits for a scan started now (by a menu or a timer) to end.
    void WaitForScans(int count, int timeoutMs = 10000);

    std::vector<std::string> RowTexts(long row) const;
    // The row of the asset whose path column reads `assetPath`; a failure when none does.
    long RowOf(const std::string& assetPath) const;
    std::vector<std::vector<std::string>> AllRows() const;

    TempWorkingFolder m_folder;
    LogCapture m_log;
    ObservedFrame* m_frame = nullptr;
    wxWeakRef<ObservedFrame> m_frameRef;
};

// Shows `window` and gives it the keyboard focus, so it becomes the active window.
void ShowAndFocus(wxTopLevelWindow* window);

// Makes `folder` read-only even for root: a bind mount of itself, remounted
// without write access. False where that cannot be done (it needs root).
bool MountReadOnly(const std::string& folder);

// Resets the program-wide containers, so tests do not see each other's data.
void ResetProgramState();
