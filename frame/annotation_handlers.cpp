#include <set>
#include "catalogue/catalogue.h"

#include "frame/list_columns.h"
#include "frame/organizer_frame.h"
#include "store/asset_record.h"

void OrganizerFrame::OnRatingChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    m_projectFile.Edit(assetRecords, selectedAssetPath).rating = m_ratingRadio->GetSelection();
    UpdateSelectedRow();
}

void OrganizerFrame::OnTagsChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    SetTagsText(m_projectFile.Edit(assetRecords, selectedAssetPath), m_tagsText->GetValue());
    UpdateSelectedRow();
}

void OrganizerFrame::OnNotesChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    m_projectFile.Edit(assetRecords, selectedAssetPath).notes = m_notesText->GetValue();
    UpdateSelectedRow();
}

void OrganizerFrame::UpdateSelectedRow() {
    const long row = FindRowOfAsset(selectedAssetId);
    if (row == wxNOT_FOUND) return;
    WriteAnnotationCells(row, assetRecords[selectedAssetPath]);
}

void OrganizerFrame::WriteAnnotationCells(long row, const AssetRecord& record) {
    m_assetList->SetItem(row, kRatingColumn, RatingText(record.rating));
    m_assetList->SetItem(row, kNotesColumn, record.notes);
    m_assetList->SetItem(row, kTagsColumn, record.tagsText);
}

void OrganizerFrame::ShowRecordInControls(const AssetRecord& record) {
    // SetValue raises the change handlers, which store the same values back
    // and rewrite the row's cells from the record.
    m_notesText->SetValue(record.notes);
    if (record.rating >= 0 && record.rating <= 5) m_ratingRadio->SetSelection(record.rating);
    m_tagsText->SetValue(record.tagsText);
}

void OrganizerFrame::ShowChangedRecords(const std::vector<wxString>& keys) {
    if (keys.empty()) return;
    const std::set<wxString> changed(keys.begin(), keys.end());
    for (long row = 0; row < m_assetList->GetItemCount(); ++row) {
        const wxString key = m_assetList->GetItemText(row, kPathColumn);
        if (changed.count(key) != 0) WriteAnnotationCells(row, assetRecords[key]);
    }
    // The controls must not carry the old texts into the next edit.
    if (changed.count(selectedAssetPath) != 0) {
        ShowRecordInControls(assetRecords[selectedAssetPath]);
    }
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
