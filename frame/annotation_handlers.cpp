#include "catalogue/catalogue.h"
#include "frame/organizer_frame.h"
#include "store/asset_record.h"

namespace {
enum Column { kRating = 3, kTags = 4, kNotes = 5 };
}

void OrganizerFrame::OnRatingChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    assetRecords[selectedAssetPath].rating = m_ratingRadio->GetSelection();
    UpdateSelectedRow();
}

void OrganizerFrame::OnTagsChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    SetTagsText(assetRecords[selectedAssetPath], m_tagsText->GetValue());
    UpdateSelectedRow();
}

void OrganizerFrame::OnNotesChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    assetRecords[selectedAssetPath].notes = m_notesText->GetValue();
    UpdateSelectedRow();
}

void OrganizerFrame::UpdateSelectedRow() {
    const long row = m_assetList->FindItem(-1, static_cast<wxUIntPtr>(selectedAssetId));
    if (row == wxNOT_FOUND) return;
    const AssetRecord& record = assetRecords[selectedAssetPath];
    m_assetList->SetItem(row, kRating, RatingText(record.rating));
    m_assetList->SetItem(row, kNotes, record.notes);
    m_assetList->SetItem(row, kTags, record.tagsText);
}

void OrganizerFrame::OnAssetDeselected(wxListEvent& event) {
    if (static_cast<long>(event.GetData()) == selectedAssetId) {
        ClearSelection();
    }
    event.Skip();
}
