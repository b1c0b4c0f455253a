#include <optional>

#include <wx/image.h>
#include <wx/log.h>

#include "catalogue/catalogue.h"
#include "catalogue/file_choice.h"
#include "frame/organizer_frame.h"
#include "frame/selection.h"
#include "preview_shared/preview_kind.h"
#include "store/annotation_store.h"
#include "store/settings.h"

namespace {

// Pictures first, then models, videos, sounds and fonts; nothing for what no
// preview shows.
int PreviewRankOfExtension(const wxString& extension) {
    const PreviewKind kind = PreviewKindOfExtension(extension.utf8_string());
    return kind == PreviewKind::NONE ? -1 : static_cast<int>(kind);
}

}  // namespace

void OrganizerFrame::OnAssetSelected(wxListEvent& event) {
    const long assetId = m_rows.IdAt(event.GetIndex());
    const wxString assetPath = AssetPathFromId(assetId);
    if (assetId == selectedAssetId && assetPath == selectedAssetPath) {
        // The row of the asset being edited, selected again after a scan:
        // its record, the caret and the preview stay as they are.
        event.Skip();
        return;
    }
    selectedAssetId = assetId;
    selectedAssetPath = assetPath;

    ShowRecordInControls(assetRecords[selectedAssetPath]);
    EnableAnnotationControls(true);

    const wxString path =
        ChoosePreviewFile(selectedAssetId, previewPriorities, PreviewRankOfExtension);
    // The previous pictures go before the next one is decoded: a big texture
    // must not be held twice.
    m_thumbBitmap->SetBitmap(wxBitmap());
    m_fullBitmap->SetBitmap(wxBitmap());
    m_fullFacts->Hide();
    ShowDecodingNotice(false);
    m_decoder.Request(path, ThumbnailPane(), true,
                      PreviewFallbacks(selectedAssetId, path, PreviewRankOfExtension));
    // A quick picture is on screen before the handler returns, as it always
    // was; a slow one follows when its decode is done, and the window stays free.
    if (m_decoder.WaitForLatest(QUICK_DECODE_MS)) {
        ShowDecodedPreview();
    } else {
        m_previewIsSound = false;
        if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
        m_decodingTimer.StartOnce(DECODING_NOTICE_MS - QUICK_DECODE_MS);
    }
    event.Skip();
}

void OrganizerFrame::ShowDecodedPreview() {
    if (m_closing) return;
    for (const std::string& warning : m_decoder.TakeWarnings()) {
        wxLogWarning("%s", wxString::FromUTF8(warning));
    }
    std::optional<DecodedPreview> decoded = m_decoder.TakeLatest();
    if (!decoded) return;  // taken already, or superseded by a newer selection
    ShowDecodingNotice(false);
    switch (decoded->kind) {
        case DecodedPreview::PICTURE:
            if (decoded->thumbnailOnly) {
                ShowQuickThumbnail(*decoded);
            } else {
                ShowImagePreview(*decoded);
            }
            break;
        case DecodedPreview::SOUND:
            ShowSoundPreview(decoded->path);
            // Its waveform, or the video's frame, comes when it is drawn:
            // playing does not wait for it.
            if (decoded->thumbnailFollows) {
                m_decoder.RequestThumbnail(decoded->path, ThumbnailPane());
            }
            break;
        case DecodedPreview::THUMBNAIL:
            if (decoded->thumbnail.IsOk()) m_thumbBitmap->SetBitmap(wxBitmap(decoded->thumbnail));
            ShowFacts(decoded->facts);
            break;
        case DecodedPreview::NOTHING:
            ShowNoPreview();
            ShowFacts(decoded->facts);
            break;
    }
}

PixelSize OrganizerFrame::ThumbnailPane() const {
    const wxSize pane = m_thumbPanel->GetClientSize();
    return {pane.GetWidth(), pane.GetHeight()};
}

void OrganizerFrame::ShowDecodingNotice(bool show) {
    if (!show) m_decodingTimer.Stop();
    // Only a pane that shows nothing yet waits: a thumbnail may come first,
    // and a sound shows its picture while its waveform is drawn.
    const bool thumbWaits = show && !m_thumbBitmap->GetBitmap().IsOk();
    const bool fullWaits =
        show && !m_fullBitmap->GetImage().IsOk() && !m_fullBitmap->GetBitmap().IsOk();
    if (m_thumbDecoding->IsShown() == thumbWaits && m_fullDecoding->IsShown() == fullWaits) return;
    m_thumbDecoding->Show(thumbWaits);
    m_fullDecoding->Show(fullWaits);
    m_thumbPanel->Layout();
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
}

void OrganizerFrame::ShowQuickThumbnail(const DecodedPreview& decoded) {
    m_previewIsSound = false;
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
    m_playButton->Enable(false);
    m_stopButton->Enable(false);
    if (decoded.thumbnail.IsOk()) m_thumbBitmap->SetBitmap(wxBitmap(decoded.thumbnail));
    m_decoder.Request(decoded.path, ThumbnailPane(), false);
    m_decodingTimer.StartOnce(DECODING_NOTICE_MS);
}

void OrganizerFrame::ShowImagePreview(const DecodedPreview& decoded) {
    m_previewIsSound = false;
    // A thumbnail that came first stays: it shows the same file.
    if (decoded.thumbnail.IsOk() && !m_thumbBitmap->GetBitmap().IsOk()) {
        m_thumbBitmap->SetBitmap(wxBitmap(decoded.thumbnail));
    }
    ShowFacts(decoded.facts);
    m_fullBitmap->SetImage(decoded.fitsPane ? FittedIntoFullPane(decoded.full) : decoded.full,
                           decoded.fullMemory);
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
    m_playButton->Enable(false);
    m_stopButton->Enable(false);
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
}

wxImage OrganizerFrame::FittedIntoFullPane(const wxImage& picture) const {
    // Room for the picture with all else the pane shows (the line of facts
    // under it), all in view.
    const wxSize pane = m_fullScroll->GetClientSize();
    const int others = m_fullPanel->GetSizer()->CalcMin().y - m_fullBitmap->GetBestSize().y;
    const PixelSize fit =
        FitThumbnail({picture.GetWidth(), picture.GetHeight()}, {pane.x, pane.y - others});
    // Made smaller only: a larger one would only be blurred.
    if (fit.width <= 0 || fit.height <= 0 || fit.width >= picture.GetWidth()) return picture;
    return picture.Scale(fit.width, fit.height, wxIMAGE_QUALITY_HIGH);
}

void OrganizerFrame::ShowFacts(const wxString& facts) {
    m_fullFacts->SetLabelText(facts);  // a font may be named "Black & White"
    m_fullFacts->Show(!facts.empty());
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
}

void OrganizerFrame::ShowSoundPreview(const wxString& path) {
    m_previewIsSound = true;
    m_thumbBitmap->SetBitmap(wxBitmap());
    m_fullBitmap->SetBitmap(m_soundBitmap);
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
    m_playButton->Enable(true);
    m_stopButton->Enable(true);
    if (m_mediaCtrl != nullptr) {
        // Its back end (SandboxedMediaBackend) opens the file and hands it to
        // the sandboxed playback process; only raw samples and frames come back.
        m_mediaCtrl->Load(path);
        m_fullPanel->Fit();
    }
}

void OrganizerFrame::ShowNoPreview() {
    m_previewIsSound = false;
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
    m_playButton->Enable(false);
    m_stopButton->Enable(false);
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
}

void OrganizerFrame::OnMediaLoaded(wxMediaEvent&) {
    if (m_mediaCtrl == nullptr || !m_mediaCtrl->IsShown() || !m_previewIsSound) return;
    // A video's size is known now: the full pane makes room for it.
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
    m_mediaCtrl->Play();
}

void OrganizerFrame::OnPlay(wxCommandEvent&) {
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Play();
}

void OrganizerFrame::OnStop(wxCommandEvent&) {
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
}
