#include "frame/asset_list_filler.h"

#include <algorithm>

#include "store/asset_record.h"

AssetListFiller::~AssetListFiller() {
    if (m_frozen) m_list.Thaw();
}

void AssetListFiller::ScanStarted() {
    // Rows are not repainted one by one while the list fills.
    m_list.Freeze();
    m_frozen = true;
}

void AssetListFiller::AuthorStarted(const wxString& author) {
    m_progress.SetTitle("Loading assets for " + author);
    m_progress.Update(0, "...");
}

void AssetListFiller::AuthorListed(size_t fileCount) {
    // A range of 0 would make the next reset to 0 look like completion, and the
    // dialog would then wait for the user in the middle of the scan.
    m_progress.SetRange(static_cast<int>(std::max<size_t>(fileCount, 1)));
}

void AssetListFiller::AssetStarted(const ScannedAsset& asset) {
    WritePendingRow();
    m_pending.present = true;
    m_pending.id = asset.id;
    m_pending.cells[kAuthorColumn] = asset.author;
    m_pending.cells[kNameColumn] = asset.name;
    m_pending.cells[kFormatsColumn] = asset.formats;
    m_pending.cells[kRatingColumn] = RatingText(asset.record.rating);
    m_pending.cells[kTagsColumn] = asset.record.tagsText;
    m_pending.cells[kNotesColumn] = asset.record.notes;
    m_pending.cells[kPathColumn] = asset.key;
}

void AssetListFiller::FormatsChanged(const wxString& formats) {
    m_pending.cells[kFormatsColumn] = formats;
}

void AssetListFiller::LastAssetHidden() {
    m_pending.present = false;
}

void AssetListFiller::ScanFinished() {
    WritePendingRow();
}

void AssetListFiller::WritePendingRow() {
    if (!m_pending.present) return;
    m_pending.present = false;
    const long row = m_list.InsertItem(m_list.GetItemCount(), m_pending.cells[kAuthorColumn]);
    m_list.SetItemData(row, m_pending.id);
    // A new row's cells are empty already.
    for (int column = kNameColumn; column <= kPathColumn; ++column) {
        if (!m_pending.cells[column].empty()) m_list.SetItem(row, column, m_pending.cells[column]);
    }
}

void AssetListFiller::Progress(int value, const wxString& key) {
    m_progress.Update(value, key);
}
