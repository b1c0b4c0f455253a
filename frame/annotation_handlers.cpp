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
    const long row = FindRowOfAsset(selectedAssetId);
    if (row == wxNOT_FOUND) return;
    const AssetRecord& record = assetRecords[selectedAssetPath];
    m_assetList->SetItem(row, kRating, RatingText(record.rating));
    m_assetList->SetItem(row, kNotes, record.notes);
    m_assetList->SetItem(row, kTags, record.tagsText);
}

long OrganizerFrame::FindRowOfAsset(long assetId) const {
    // Rows stand in increasing id order, so a binary search finds the same
    // row as a walk from the top, without touching every row of a long list.
    long low = 0, high = m_assetList->GetItemCount() - 1;
    while (low <= high) {
        const long middle = low + (high - low) / 2;
        const long id = static_cast<long>(m_assetList->GetItemData(middle));
        if (id == assetId) return middle;
        if (id < assetId) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    return wxNOT_FOUND;
}

void OrganizerFrame::OnAssetDeselected(wxListEvent& event) {
    if (static_cast<long>(event.GetData()) == selectedAssetId) {
        ClearSelection();
    }
    event.Skip();
}
