#include "frame/asset_list_filler.h"

#include <algorithm>

#include "store/asset_record.h"

namespace {
enum Column { kAuthor, kName, kFormats, kRating, kTags, kNotes, kPath };
}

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
    m_currentRow = m_list.InsertItem(m_list.GetItemCount(), wxEmptyString);
    m_list.SetItemData(m_currentRow, asset.id);
    m_list.SetItem(m_currentRow, kAuthor, asset.author);
    m_list.SetItem(m_currentRow, kName, asset.name);
    m_list.SetItem(m_currentRow, kFormats, asset.formats);
    m_list.SetItem(m_currentRow, kRating, RatingText(asset.record.rating));
    m_list.SetItem(m_currentRow, kTags, asset.record.tagsText);
    m_list.SetItem(m_currentRow, kNotes, asset.record.notes);
    m_list.SetItem(m_currentRow, kPath, asset.key);
}

void AssetListFiller::FormatsChanged(const wxString& formats) {
    m_list.SetItem(m_currentRow, kFormats, formats);
}

void AssetListFiller::LastAssetHidden() {
    m_list.DeleteItem(m_currentRow);
}

void AssetListFiller::Progress(int value, const wxString& key) {
    m_progress.Update(value, key);
}
