#include <wx/image.h>
#include <wx/log.h>

#include "catalogue/catalogue.h"
#include "catalogue/file_choice.h"
#include "catalogue/thumbnail_fit.h"
#include "frame/organizer_frame.h"
#include "store/asset_record.h"
#include "store/settings.h"

void OrganizerFrame::OnAssetSelected(wxListEvent& event) {
    selectedAssetId = m_rows.IdAt(event.GetIndex());
    selectedAssetPath = AssetPathFromId(selectedAssetId);

    ShowRecordInControls(assetRecords[selectedAssetPath]);

    const wxString path = ChooseAssetFile(selectedAssetId, previewPriorities);
    wxBitmap bitmap;
    bool isImage;
    {
        wxLogNull quiet;  // a file that is no image is a sound, not an error
        isImage = bitmap.LoadFile(path, wxBITMAP_TYPE_ANY);
    }
    if (isImage) {
        ShowImagePreview(bitmap);
    } else {
        ShowSoundPreview(path);
    }
    event.Skip();
}

void OrganizerFrame::ShowImagePreview(const wxBitmap& bitmap) {
    m_previewIsSound = false;
    const wxSize panel = m_thumbPanel->GetClientSize();
    wxImage image = bitmap.ConvertToImage();
    const PixelSize thumb =
        FitThumbnail({image.GetWidth(), image.GetHeight()}, {panel.GetWidth(), panel.GetHeight()});
    if (thumb.width > 0 && thumb.height > 0) {
        image.Rescale(thumb.width, thumb.height, wxIMAGE_QUALITY_NEAREST);
        m_thumbBitmap->SetBitmap(wxBitmap(image));
    } else {
        m_thumbBitmap->SetBitmap(wxBitmap());
    }
    m_fullBitmap->SetBitmap(bitmap);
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

void OrganizerFrame::OnMediaLoaded(wxMediaEvent&) {
    if (m_mediaCtrl != nullptr && m_mediaCtrl->IsShown() && m_previewIsSound) m_mediaCtrl->Play();
}

void OrganizerFrame::OnPlay(wxCommandEvent&) {
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Play();
}

void OrganizerFrame::OnStop(wxCommandEvent&) {
    if (m_mediaCtrl != nullptr) m_mediaCtrl->Stop();
}
