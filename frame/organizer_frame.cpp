/*
 * Builds the main window, runs its timers and closes it. OnTimer takes each expiry and either
 * passes it to HandleTimerExpiry or, inside a nested event loop, parks its id in m_heldTimerIds;
 * OnIdle later queues the parked ids for the same handler. OnClose saves while the close can still
 * be refused, then sets m_closing, which stops that path at each step. The preview and copy
 * priorities are shared lists: read in the constructor, changed through the priorities dialog and
 * written back at close.
 */
#include "frame/organizer_frame.h"

#include <wx/log.h>
#include <wx/utils.h>

#include "catalogue/filter.h"
#include "catalogue/list_columns.h"
#include "frame/media_backend.h"
#include "frame/nested_loop_guard.h"
#include "resources/resources.h"
#include "store/annotation_store.h"
#include "store/project_file.h"
#include "store/settings.h"

namespace {
// Counted from the last change of the filter, since OnFilterChanged restarts the timer: changes at
// 0, 400 and 900 ms lead to one scan, at about 1900 ms.
constexpr int FILTER_DELAY_MS = 1000;
constexpr int FIRST_REFRESH_DELAY_MS = 100;
}  // namespace

OrganizerFrame::OrganizerFrame()
    : OrganizerFrameGui(nullptr, wxID_ANY, "Brindlemark", wxDefaultPosition, wxSize(636, 671),
                        wxDEFAULT_FRAME_STYLE | wxTAB_TRAVERSAL),
      m_filterTimer(this, FILTER_TIMER_ID),
      m_refreshTimer(this, REFRESH_TIMER_ID),
      m_decodingTimer(this, DECODING_TIMER_ID),
      m_projectFile(PROJECT_FILE_NAME),
      m_journal(PROJECT_FILE_NAME) {
    m_soundBitmap = LoadBitmapResource("IDB_SOUNDFILE");

    for (int column = 0; column < COLUMN_COUNT; ++column) {
        m_assetList->InsertColumn(column, COLUMN_HEADERS[column], wxLIST_FORMAT_LEFT, -1);
    }
    Bind(wxEVT_TIMER, &OrganizerFrame::OnTimer, this);
    Bind(wxEVT_ACTIVATE, &OrganizerFrame::OnActivate, this);
    Bind(wxEVT_IDLE, &OrganizerFrame::OnIdle, this);
    m_assetList->Bind(wxEVT_KEY_DOWN, &OrganizerFrame::OnAssetListKeyDown, this);
    // A timer must not run out into a scan while any dialog is open.
    TreatModalDialogsAsNestedLoops();
    // The control may ask while a scan changes the rows; it never sees a row that is gone.
    m_assetList->SetCellSource([this](long row, long column) {
        // The cast also turns away negative rows: -1 becomes the largest size_t, which is never
        // below the count.
        return static_cast<size_t>(row) < m_rows.Count() ? m_rows.CellText(row, column)
                                                         : wxString();
    });

    const wxString backendName = ReadMediaBackendName();
    m_configUnreadable = !ReadPriorities(previewPriorities, copyPriorities);
    m_prioritiesDlg = new PrioritiesDlgGui(this, "File extension priorities", wxSize(474, 246));
    CreatePreviewControls(UsableMediaBackend(ResolveMediaBackend(backendName)));

    SetIcons(LoadIconResource("IDI_APPICON"));
    SetTitle(GetTitle() + " (Beta 0.6)");

    m_notesWatch = std::make_unique<TextEditWatch>(
        m_notesText, [this](size_t at, size_t removed, const wxString& inserted) {
            OnNotesEdited(at, removed, inserted);
        });
    EnableAnnotationControls(false);  // until a row is chosen
    wxCommandEvent blank;
    OnLoad(blank);
    // Must follow OnLoad: the call hands over what that load saw of the project file and works on
    // the records it loaded.
    RestoreLeftBehindEdits();
    // The first scan waits for OnActivate to start the refresh timer. The expiry clears the flag,
    // so later activations start the timer again but cause no scan.
    m_refreshPending = true;
}

void OrganizerFrame::CreatePreviewControls(const wxString& mediaBackendName) {
    // A back end that cannot be created leaves no control at all: images still
    // preview and sounds stay silent.
    m_mediaCtrl = new wxMediaCtrl();
    if (!m_mediaCtrl->Create(m_fullPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                             0, mediaBackendName, wxDefaultValidator, "mediaCtrl")) {
        delete m_mediaCtrl;
        m_mediaCtrl = nullptr;
    }
    m_fullBitmap = new ImageView(m_fullPanel, "staticBitmap");
    m_thumbBitmap = new wxGenericStaticBitmap(m_thumbPanel, wxID_ANY, wxBitmap(), wxDefaultPosition,
                                              wxDefaultSize, 0, "staticBitmap");
    const wxString decoding = wxString::FromUTF8("Decoding\u2026");
    m_thumbDecoding = new wxStaticText(m_thumbPanel, wxID_ANY, decoding);
    m_fullDecoding = new wxStaticText(m_fullPanel, wxID_ANY, decoding);
    m_thumbDecoding->Hide();
    m_fullDecoding->Hide();
    m_fullPanel->GetSizer()->Add(m_fullDecoding, 0, wxALL, 5);
    if (m_mediaCtrl != nullptr) m_fullPanel->GetSizer()->Add(m_mediaCtrl, 0, 0, 0);
    m_fullPanel->GetSizer()->Add(m_fullBitmap, 0, 0, 0);
    m_fullFacts = new wxStaticText(m_fullPanel, wxID_ANY, wxString());
    m_fullFacts->Hide();
    m_fullPanel->GetSizer()->Add(m_fullFacts, 0, wxALL, 5);
    m_thumbPanel->GetSizer()->Add(m_thumbDecoding, 0, wxALL, 5);
    m_thumbPanel->GetSizer()->Add(m_thumbBitmap, 0, 0, 0);
    if (m_mediaCtrl != nullptr) {
        m_mediaCtrl->Bind(wxEVT_MEDIA_LOADED, &OrganizerFrame::OnMediaLoaded, this);
    }
}

void OrganizerFrame::OnTimer(wxTimerEvent& event) {
    if (m_closing) return;
    if (InsideNestedLoop()) {
        // A set of ids, so a timer that expires several times during one dialog is handled once
        // afterwards.
        m_heldTimerIds.insert(event.GetId());
        return;
    }
    HandleTimerExpiry(event.GetId());
}

void OrganizerFrame::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (m_heldTimerIds.empty() || InsideNestedLoop() || m_closing) return;
    // From the event queue rather than inside idle handling; whatever began
    // meanwhile (another dialog, the close) is asked about again there.
    std::set<int> held;
    // Emptied before the call is queued, so the next idle event does not queue the same ids again.
    held.swap(m_heldTimerIds);
    CallAfter([this, held] {
        for (int timerId : held) {
            // Tested anew for each id: the scan run for one id keeps events flowing, and the
            // window may have been closed by then.
            if (m_closing) return;
            if (InsideNestedLoop()) {
                m_heldTimerIds.insert(timerId);
            } else {
                HandleTimerExpiry(timerId);
            }
        }
    });
}

// Tests neither m_closing nor nested loops itself; the callers must do so just before the call.
void OrganizerFrame::HandleTimerExpiry(int timerId) {
    wxCommandEvent blank;
    if (timerId == FILTER_TIMER_ID) {
        SplitTokens(m_filterText->GetValue(), TOKEN_SEPARATORS, filterTokens);
        OnRefreshAssets(blank);
    } else if (timerId == REFRESH_TIMER_ID && m_refreshPending) {
        m_refreshPending = false;
        OnRefreshAssets(blank);
    } else if (timerId == DECODING_TIMER_ID) {
        ShowDecodingNotice(m_decoder.Pending());
    }
}

void OrganizerFrame::OnActivate(wxActivateEvent& event) {
    m_refreshTimer.StartOnce(FIRST_REFRESH_DELAY_MS);
    event.Skip();
}

void OrganizerFrame::OnFilterChanged(wxCommandEvent&) {
    m_filterTimer.Stop();
    m_filterTimer.StartOnce(FILTER_DELAY_MS);
}

void OrganizerFrame::OnClose(wxCloseEvent& event) {
    // Nothing is torn down before this succeeds, since a vetoed window goes on working. When the
    // close cannot be refused, the call returns true whatever the save did, so Veto is never
    // reached then.
    if (!SaveBeforeClosing(event.CanVeto())) {
        event.Veto();
        return;
    }
    // No rescan may start on a window that is going away.
    m_closing = true;
    m_heldTimerIds.clear();
    m_filterTimer.Stop();
    m_refreshTimer.Stop();
    m_decodingTimer.Stop();
    if (m_configUnreadable) {
        wxLogWarning(
            "'%s' could not be read at start-up, so it was left as it is; the priorities "
            "of this session were not saved.",
            CONFIG_FILE_NAME);
    } else {
        WritePriorities(previewPriorities, copyPriorities);
    }
    // The window itself is destroyed later, so the pointer is cleared for handlers that still run
    // until then.
    if (m_mediaCtrl != nullptr) {
        delete m_mediaCtrl;
        m_mediaCtrl = nullptr;
    }
    event.Skip();
}

void OrganizerFrame::OnVisitSite(wxCommandEvent&) {
    wxLaunchDefaultBrowser("http://" + MAKER_HOST);
}

void OrganizerFrame::OnHelpWiki(wxCommandEvent&) {
    wxLaunchDefaultBrowser("http://" + MAKER_HOST + "/wiki/");
}

// These menu entries exist and do nothing yet.
void OrganizerFrame::OnSaveAs(wxCommandEvent&) {}
void OrganizerFrame::OnExportNow(wxCommandEvent&) {}
void OrganizerFrame::OnExportConfigure(wxCommandEvent&) {}

void OrganizerFrame::OnConfigurePriorities(wxCommandEvent&) {
    wxString text;
    JoinTokens(previewPriorities, text, " ");
    // One dialog object serves every call, so its fields are filled anew each time and text left
    // by a cancelled call is gone.
    m_prioritiesDlg->m_previewPrioritiesText->SetValue(text);
    JoinTokens(copyPriorities, text, " ");
    m_prioritiesDlg->m_copyPrioritiesText->SetValue(text);
    if (m_prioritiesDlg->ShowModal() != wxID_OK) return;
    // The lists change only on OK and reach the disk in OnClose; a new preview order counts from
    // the next selection of an asset.
    SplitTokens(m_prioritiesDlg->m_previewPrioritiesText->GetValue(), TOKEN_SEPARATORS,
                previewPriorities);
    SplitTokens(m_prioritiesDlg->m_copyPrioritiesText->GetValue(), TOKEN_SEPARATORS,
                copyPriorities);
}
