#pragma once

#include <memory>
#include <set>
#include <vector>

#include <wx/bitmap.h>
#include <wx/generic/statbmpg.h>
#include <wx/image.h>
#include <wx/mediactrl.h>
#include <wx/stattext.h>
#include <wx/timer.h>

#include "catalogue/asset_rows.h"
#include "frame/text_edit_watch.h"
#include "gui/image_view.h"
#include "gui/organizer_frame_gui.h"
#include "gui/priorities_dlg_gui.h"
#include "preview_client/preview_decoder.h"
#include "store/edit_journal.h"
#include "store/project_sync.h"

constexpr int FILTER_TIMER_ID = 2123;
constexpr int REFRESH_TIMER_ID = 2124;
constexpr int DECODING_TIMER_ID = 2125;
// How long a selection waits for its picture before leaving it to arrive
// later: long enough for every small picture, short enough that the window
// never seems to hang.
constexpr int QUICK_DECODE_MS = 30;
// How long a pane may stay blank while its picture is decoded before it
// says so, so that a slow picture never looks like a failed one.
constexpr int DECODING_NOTICE_MS = 200;

// The main window: lifecycle, scan, filter, annotation editing, preview and
// hand-off. The handlers stay thin; the rules live in store/, catalogue/ and
// preview_client/.
class OrganizerFrame : public OrganizerFrameGui {
  public:
    OrganizerFrame();
    ~OrganizerFrame() override = default;

  protected:
    // Lifecycle and menus
    void OnClose(wxCloseEvent& event) override;
    void OnVisitSite(wxCommandEvent& event) override;
    void OnHelpWiki(wxCommandEvent& event) override;
    void OnSaveAs(wxCommandEvent& event) override;
    void OnExportNow(wxCommandEvent& event) override;
    void OnExportConfigure(wxCommandEvent& event) override;
    void OnConfigurePriorities(wxCommandEvent& event) override;
    void OnForceSave(wxCommandEvent& event) override;
    void OnLoad(wxCommandEvent& event) override;
    void OnTimer(wxTimerEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnIdle(wxIdleEvent& event);

    // Scan and filter
    void OnRefreshAssets(wxCommandEvent& event) override;
    void OnFilterChanged(wxCommandEvent& event) override;

    // Annotation editing
    void OnRatingChanged(wxCommandEvent& event) override;
    void OnTagsChanged(wxCommandEvent& event) override;
    void OnNotesChanged(wxCommandEvent& event) override;
    // One edit of the notes field, as it happens (see TextEditWatch).
    void OnNotesEdited(size_t at, size_t removed, const wxString& inserted);
    void OnAssetDeselected(wxListEvent& event) override;
    void UpdateSelectedRow();
    void ShowRecordInControls(const AssetRecord& record);
    void EnableAnnotationControls(bool enable);
    // Shows records that changed under the window (another writer's versions).
    void ShowChangedRecords(const std::vector<wxString>& keys);

    // Preview
    void OnAssetSelected(wxListEvent& event) override;
    void OnPlay(wxCommandEvent& event) override;
    void OnStop(wxCommandEvent& event) override;
    void OnMediaLoaded(wxMediaEvent& event);

    // Hand-off
    void OnAssetRightClick(wxListEvent& event) override;
    void OnAssetPopupClick(wxCommandEvent& event);
    // The Menu key and Shift+F10 open the row menu from the keyboard.
    void OnAssetListKeyDown(wxKeyEvent& event);
    void ShowRowMenu(long row, const wxPoint& position);
    void OnAssetBeginDrag(wxListEvent& event) override;

    wxTimer m_filterTimer;
    wxTimer m_refreshTimer;
    wxTimer m_decodingTimer;
    wxMediaCtrl* m_mediaCtrl = nullptr;
    ImageView* m_fullBitmap = nullptr;
    wxGenericStaticBitmap* m_thumbBitmap = nullptr;
    // "Decoding…" in each pane while a slow picture is on its way.
    wxStaticText* m_thumbDecoding = nullptr;
    wxStaticText* m_fullDecoding = nullptr;
    // What a model shown in the full pane is made of.
    wxStaticText* m_fullFacts = nullptr;
    wxBitmap m_soundBitmap;
    PrioritiesDlgGui* m_prioritiesDlg = nullptr;
    bool m_refreshPending = false;

  private:
    void CreatePreviewControls(const wxString& mediaBackendName);

    // Saving: true when the annotations are on disk (the project file, or
    // the recovery file when the project file could not be read).
    bool SaveProject();
    // Edits that a run ending without saving left in its journal.
    void RestoreLeftBehindEdits();
    // The save at close. When it fails and the close can be refused, the user
    // chooses: retry, save to another file, close without saving, or keep the
    // window open (false).
    bool SaveBeforeClosing(bool canVeto);
    int AskAfterFailedSave();
    bool SaveToChosenFile();
    // Each edit goes to the journal at once.
    void JournalSelectedRecord();
    void ScanWithProgress();
    // Selects the row of the asset that was selected before a scan, if it is
    // still listed; otherwise empties the annotation controls.
    void ReselectAfterScan(AnnotationStore::const_iterator selected);
    void HandleTimerExpiry(int timerId);
    // Shows the latest selection's decoded file, if it is ready.
    void ShowDecodedPreview();
    // The thumbnail pane's size, which thumbnails are fitted into.
    PixelSize ThumbnailPane() const;
    void ShowDecodingNotice(bool show);
    void ShowImagePreview(const DecodedPreview& decoded);
    // The line of facts under the full pane; hidden when empty.
    void ShowFacts(const wxString& facts);
    // `picture` made small enough to fit the full pane with the facts under it.
    wxImage FittedIntoFullPane(const wxImage& picture) const;
    // A thumbnail that came before its picture; the picture is asked for next.
    void ShowQuickThumbnail(const DecodedPreview& decoded);
    void ShowSoundPreview(const wxString& path);
    // For a file that is no regular file, or a picture that cannot be shown.
    void ShowNoPreview();
    // False, with a warning, for a file other programs must not be handed.
    static bool CanHandOver(const wxString& path);

    // Timers fire inside nested event loops too (the scan's progress dialog,
    // the priorities dialog, the row menu, a drag); their expiries wait until
    // the last of those has ended, and none runs once the window is closing.
    std::set<int> m_heldTimerIds;
    bool m_closing = false;
    ProjectFileSync m_projectFile;
    EditJournal m_journal;
    AssetRows m_rows;
    // Decodes the selection's picture beside the window; it tells the window
    // through its event queue when a picture is ready.
    PreviewDecoder m_decoder{[this] { CallAfter(&OrganizerFrame::ShowDecodedPreview); }};
    // An existing "config.cfg" that could not be read is never overwritten.
    bool m_configUnreadable = false;
    // Applies each edit of the notes field to the record where it happens.
    std::unique_ptr<TextEditWatch> m_notesWatch;
    // The notes field shows U+FFFD for characters of the record it cannot hold.
    bool m_notesShownReplaced = false;
    // A late "loaded" notification for a sound the user has moved away from stays silent.
    bool m_previewIsSound = false;

    friend class FrameProbe;  // tests look inside
};
