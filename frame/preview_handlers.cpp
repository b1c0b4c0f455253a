#include <wx/image.h>
#include <wx/log.h>

#include "catalogue/catalogue.h"
#include "catalogue/file_choice.h"
#include "catalogue/thumbnail_fit.h"
#include "frame/organizer_frame.h"
#include "frame/selection.h"
#include "store/annotation_store.h"
#include "store/settings.h"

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

    const wxString path = ChooseAssetFile(selectedAssetId, previewPriorities);
    // The previous pictures go before the next one is decoded: a big texture
    // must not be held twice.
    m_thumbBitmap->SetBitmap(wxBitmap());
    m_fullBitmap->SetBitmap(wxBitmap());
    if (IsSpecialFile(path)) {
        ShowNoPreview();
        event.Skip();
        return;
    }
    bool isImage;
    {
        // Decoded once: the thumbnail is scaled from it and the full view made of it.
        wxImage image;
        {
            wxLogNull quiet;  // a file that is no image is a sound, not an error
            isImage = image.LoadFile(path, wxBITMAP_TYPE_ANY);
        }
        if (isImage) ShowImagePreview(image);
    }
    if (!isImage) ShowSoundPreview(path);
    event.Skip();
}

void OrganizerFrame::ShowImagePreview(const wxImage& image) {
    m_previewIsSound = false;
    const wxSize panel = m_thumbPanel->GetClientSize();
    const PixelSize thumb =
        FitThumbnail({image.GetWidth(), image.GetHeight()}, {panel.GetWidth(), panel.GetHeight()});
    if (thumb.width > 0 && thumb.height > 0) {
        m_thumbBitmap->SetBitmap(
            wxBitmap(image.Scale(thumb.width, thumb.height, wxIMAGE_QUALITY_NEAREST)));
    }
    m_fullBitmap->SetBitmap(wxBitmap(image));
    m_fullPanel->Fit();
    m_fullScroll->FitInside();
    m_playButton->Enable(false);
    m_stopButton->Enable(false);
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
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
    if (m_mediaCtrl != nullptr && m_mediaCtrl->IsShown() && m_previewIsSound) m_mediaCtrl->Play();
}

void OrganizerFrame::OnPlay(wxCommandEvent&) {
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Play();
}

void OrganizerFrame::OnStop(wxCommandEvent&) {
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
}
