#include "frame/asset_list_filler.h"

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds kMinimumUpdateInterval(40);
}

void AssetListFiller::AuthorStarted(const wxString& author) {
    m_rows.StartAuthor(author);
    m_progress.SetTitle("Loading assets for " + author);
    UpdateProgress(0, "...");
}

void AssetListFiller::AuthorListed(size_t fileCount) {
    // A range of 0 would make the next reset to 0 look like completion, and the
    // dialog would then wait for the user in the middle of the scan.
    m_progress.SetRange(static_cast<int>(std::max<size_t>(fileCount, 1)));
}

void AssetListFiller::AssetStarted(const ScannedAsset& asset) {
    m_rows.Append(asset.id, asset.entry, asset.ext);
}

void AssetListFiller::FormatAdded(const wxString& ext) {
    m_rows.AppendLastFormat(ext);
}

void AssetListFiller::LastAssetHidden() {
    m_rows.RemoveLast();
}

void AssetListFiller::Progress(int value, const wxString& key) {
    if (std::chrono::steady_clock::now() - m_lastUpdate < kMinimumUpdateInterval) return;
    UpdateProgress(value, key);
}

void AssetListFiller::UpdateProgress(int value, const wxString& message) {
    m_progress.Update(value, message);
    m_lastUpdate = std::chrono::steady_clock::now();
}
