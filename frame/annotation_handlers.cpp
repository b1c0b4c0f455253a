#include <algorithm>

#include "catalogue/catalogue.h"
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
    const long row = m_rows.RowOf(selectedAssetId);
    if (row < 0) return;
    m_rows.ShowCurrent(row);
    m_assetList->RefreshItem(row);
}

void OrganizerFrame::ShowRecordInControls(const AssetRecord& record) {
    // SetValue raises the change handlers, which store the same values back
    // and refresh the row.
    m_notesText->SetValue(record.notes);
    if (record.rating >= 0 && record.rating <= 5) m_ratingRadio->SetSelection(record.rating);
    m_tagsText->SetValue(record.tagsText);
}

void OrganizerFrame::ShowChangedRecords(const std::vector<wxString>& keys) {
    if (keys.empty()) return;
    m_rows.ShowCurrent(keys);
    m_assetList->Refresh();
    // The controls must not carry the old texts into the next edit.
    if (std::find(keys.begin(), keys.end(), selectedAssetPath) != keys.end()) {
        ShowRecordInControls(assetRecords[selectedAssetPath]);
    }
}

void OrganizerFrame::OnAssetDeselected(wxListEvent& event) {
    if (m_rows.IdAt(event.GetIndex()) == selectedAssetId) {
        ClearSelection();
    }
    event.Skip();
}
