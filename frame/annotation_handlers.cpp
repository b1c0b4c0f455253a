#include <algorithm>

#include "catalogue/catalogue.h"
#include "frame/organizer_frame.h"
#include "frame/selection.h"
#include "store/annotation_store.h"
#include "store/shown_text.h"

void OrganizerFrame::OnRatingChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    assetRecords.SetRating(selectedAssetPath, m_ratingRadio->GetSelection());
    JournalSelectedRecord();
    UpdateSelectedRow();
}

void OrganizerFrame::OnTagsChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    assetRecords.SetTagsText(selectedAssetPath, m_tagsText->GetValue());
    JournalSelectedRecord();
    UpdateSelectedRow();
}

void OrganizerFrame::OnNotesEdited(size_t at, size_t removed, const wxString& inserted) {
    if (selectedAssetPath.empty()) return;
    // The field's text is what an edit keeps, U+FFFD where the record held
    // what the field cannot.
    if (m_notesShownReplaced) {
        assetRecords.SetNotes(selectedAssetPath,
                              ShowableText(assetRecords[selectedAssetPath].notes));
        m_notesShownReplaced = false;
    }
    assetRecords.EditNotes(selectedAssetPath, at, removed, inserted);
}

void OrganizerFrame::OnNotesChanged(wxCommandEvent&) {
    if (selectedAssetPath.empty()) return;
    // The edits came one by one; should the record ever disagree with the
    // field, the field's whole text counts.
    if (assetRecords[selectedAssetPath].notes.length() != m_notesWatch->Length()) {
        assetRecords.SetNotes(selectedAssetPath, m_notesWatch->Text());
    }
    JournalSelectedRecord();
    UpdateSelectedRow();
}

void OrganizerFrame::JournalSelectedRecord() {
    m_journal.Record(selectedAssetPath, assetRecords[selectedAssetPath]);
}

void OrganizerFrame::UpdateSelectedRow() {
    const long row = m_rows.RowOf(selectedAssetId);
    if (row < 0) return;
    m_assetList->RefreshItem(row);
}

namespace {

// ChangeValue raises no change handler: showing a record is no edit, so a
// character the field shows replaced stays in the record until the user
// edits the field.
void ShowInField(wxTextCtrl* field, const wxString& text) {
    field->ChangeValue(ShowableText(text));
}

}  // namespace

void OrganizerFrame::ShowRecordInControls(const AssetRecord& record) {
    {
        const TextEditWatch::Silence showing(*m_notesWatch);
        ShowInField(m_notesText, record.notes);
        m_notesShownReplaced = !IsShowable(record.notes);
    }
    if (record.rating >= 0 && record.rating <= 5) m_ratingRadio->SetSelection(record.rating);
    ShowInField(m_tagsText, record.tagsText);
    UpdateSelectedRow();
}

void OrganizerFrame::EnableAnnotationControls(bool enable) {
    // With no asset selected an edit would go nowhere, so none can be made.
    m_ratingRadio->Enable(enable);
    m_tagsText->Enable(enable);
    m_notesText->Enable(enable);
}

void OrganizerFrame::ShowChangedRecords(const std::vector<wxString>& keys) {
    if (keys.empty()) return;
    m_assetList->Refresh();  // rows draw from the records
    // The controls must not carry the old texts into the next edit.
    if (std::find(keys.begin(), keys.end(), selectedAssetPath) != keys.end()) {
        ShowRecordInControls(assetRecords[selectedAssetPath]);
    }
}

void OrganizerFrame::OnAssetDeselected(wxListEvent& event) {
    if (m_rows.IdAt(event.GetIndex()) == selectedAssetId) {
        ClearSelection();
        EnableAnnotationControls(false);
    }
    event.Skip();
}
