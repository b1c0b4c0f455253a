#pragma once

#include "frame/organizer_frame.h"
#include "playback/sandboxed_media_backend.h"

// Reaches the main window's controls and state, for tests and the screenshot tool.
class FrameProbe {
  public:
    explicit FrameProbe(OrganizerFrame* frame) : m_frame(frame) {}

    OrganizerFrame* Frame() const { return m_frame; }
    wxListCtrl* List() const { return m_frame->m_assetList; }
    wxStaticText* CountLabel() const { return m_frame->m_assetCountText; }
    wxTextCtrl* Filter() const { return m_frame->m_filterText; }
    wxButton* FilterButton() const { return m_frame->m_filterButton; }
    wxButton* PlayButton() const { return m_frame->m_playButton; }
    wxButton* StopButton() const { return m_frame->m_stopButton; }
    wxButton* AddTagButton() const { return m_frame->m_addTagButton; }
    wxChoice* TagsChoice() const { return m_frame->m_tagsChoice; }
    wxRadioBox* Rating() const { return m_frame->m_ratingRadio; }
    wxTextCtrl* Tags() const { return m_frame->m_tagsText; }
    wxTextCtrl* Notes() const { return m_frame->m_notesText; }
    // The note as the notes field holds it, without the breaks it shows in long lines.
    wxString NotesText() const { return m_frame->m_notesWatch->Text(); }
    wxSplitterWindow* MainSplitter() const { return m_frame->m_mainSplitter; }
    wxSplitterWindow* DetailSplitter() const { return m_frame->m_detailSplitter; }
    wxSplitterWindow* PreviewSplitter() const { return m_frame->m_previewSplitter; }
    wxPanel* ThumbPanel() const { return m_frame->m_thumbPanel; }
    wxScrolledWindow* FullScroll() const { return m_frame->m_fullScroll; }
    wxMediaCtrl* Media() const { return m_frame->m_mediaCtrl; }
    // The media control's player: what reached its sinks. Null without a control.
    StreamPlayer* Player() const {
        if (m_frame->m_mediaCtrl == nullptr) return nullptr;
        auto* backend =
            wxDynamicCast(m_frame->m_mediaCtrl->*MediaCtrlAccess::Backend(), SandboxedMediaBackend);
        return backend != nullptr ? backend->Player() : nullptr;
    }
    wxGenericStaticBitmap* ThumbBitmap() const { return m_frame->m_thumbBitmap; }
    ImageView* FullBitmap() const { return m_frame->m_fullBitmap; }
    // The panes' "Decoding…" notices.
    wxStaticText* ThumbDecoding() const { return m_frame->m_thumbDecoding; }
    wxStaticText* FullDecoding() const { return m_frame->m_fullDecoding; }
    // The line of facts under a model's picture.
    wxStaticText* FullFacts() const { return m_frame->m_fullFacts; }
    // A selection's picture is still being decoded, or not yet shown.
    bool PreviewPending() const { return m_frame->m_decoder.Pending(); }
    const wxBitmap& SoundBitmap() const { return m_frame->m_soundBitmap; }
    PrioritiesDlgGui* PrioritiesDialog() const { return m_frame->m_prioritiesDlg; }
    wxTimer& FilterTimer() const { return m_frame->m_filterTimer; }
    wxTimer& RefreshTimer() const { return m_frame->m_refreshTimer; }
    bool RefreshPending() const { return m_frame->m_refreshPending; }
    // The asset id behind a row of the list.
    long RowAssetId(long row) const { return m_frame->m_rows.IdAt(row); }

    // The id of the menu item `label` in menu `menu`, wxNOT_FOUND if none.
    int MenuItemId(const wxString& menu, const wxString& label) const {
        return m_frame->GetMenuBar()->FindMenuItem(menu, label);
    }

  private:
    // The control's back end is its own protected member.
    struct MediaCtrlAccess : wxMediaCtrl {
        static wxMediaBackend* wxMediaCtrl::*Backend() { return &MediaCtrlAccess::m_imp; }
    };

    OrganizerFrame* m_frame;
};
