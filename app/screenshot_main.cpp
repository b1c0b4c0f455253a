// Starts Brindlemark like the program does, waits for the first scan, saves a
// picture of the main window and closes it the normal way, so the whole close
// sequence runs. Used by "scripts/run --screenshot FILE" under Xvfb.
#include <cstdio>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/timer.h>

#include "catalogue/list_columns.h"
#include "frame/organizer_frame.h"
#include "resources/resources.h"

namespace {

bool pictureSaved = false;

class ScreenshotFrame : public OrganizerFrame {
  public:
    explicit ScreenshotFrame(const wxString& file) : m_file(file) {}

  protected:
    void OnRefreshAssets(wxCommandEvent& event) override {
        OrganizerFrame::OnRefreshAssets(event);
        if (m_taken) return;
        m_taken = true;
        ShowAnImage();
        // Give the toolkit a moment to paint the filled list and the preview.
        m_settle.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { TakeAndClose(); });
        m_settle.StartOnce(800);
    }

  private:
    // Selects the first picture of the collection, so the preview shows too.
    void ShowAnImage() {
        for (long row = 0; row < m_assetList->GetItemCount(); ++row) {
            if (m_assetList->GetItemText(row, FORMATS_COLUMN).Contains("png")) {
                m_assetList->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
                m_assetList->EnsureVisible(row);
                return;
            }
        }
    }

    void TakeAndClose() {
        const wxRect area = GetScreenRect();
        wxBitmap picture(area.GetSize());
        {
            wxScreenDC screen;
            wxMemoryDC memory(picture);
            memory.Blit(0, 0, area.width, area.height, &screen, area.x, area.y);
        }
        pictureSaved = picture.SaveFile(m_file, wxBITMAP_TYPE_PNG);
        if (!pictureSaved) std::fprintf(stderr, "could not save %s\n", m_file.utf8_str().data());
        wxTheApp->CallAfter([this] { Close(); });
    }

    wxString m_file;
    wxTimer m_settle;
    bool m_taken = false;
};

class ScreenshotApplication : public wxApp {
  public:
    bool OnInit() override {
        if (argc != 2) {
            std::fprintf(stderr, "usage: brindlemark-screenshot FILE.png\n");
            return false;
        }
        // Warnings go to the terminal: a message box would wait for a user.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        AddOwnPictureHandler();
        ScreenshotFrame* frame = new ScreenshotFrame(argv[1]);
        frame->Show(true);
        frame->Raise();  // no window manager under Xvfb hands out the focus
        return true;
    }
    int OnRun() override {
        wxApp::OnRun();
        return pictureSaved ? 0 : 1;
    }
};

}  // namespace

wxIMPLEMENT_APP(ScreenshotApplication);
