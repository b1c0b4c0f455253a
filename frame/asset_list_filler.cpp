#include "frame/asset_list_filler.h"

#include <algorithm>

namespace {
constexpr std::chrono::milliseconds MINIMUM_UPDATE_INTERVAL(40);
}

void AssetListFiller::AuthorsFound(size_t count) {
    m_authorsLeft = count;
}

void AssetListFiller::AuthorStarted(const wxString& author) {
    m_rows.StartAuthor(author);
    m_titleToShow = "Loading assets for " + author;
    m_rangeToShow = 0;
    // The last author's title always shows: no later update may come to show it.
    const bool last = m_authorsLeft > 0 && --m_authorsLeft == 0;
    if (last || UpdateDue()) UpdateProgress(0, "...");
}

void AssetListFiller::AuthorListed(size_t fileCount) {
    // A range of 0 would make the next reset to 0 look like completion, and the
    // dialog would then wait for the user in the middle of the scan.
    const int range = static_cast<int>(std::max<size_t>(fileCount, 1));
    // The range belongs to the title: it waits with it.
    if (m_titleToShow.empty()) {
        m_progress.SetRange(range);
    } else {
        m_rangeToShow = range;
    }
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
    if (UpdateDue()) UpdateProgress(value, key);
}

bool AssetListFiller::UpdateDue() const {
    return m_now() - m_lastUpdate >= MINIMUM_UPDATE_INTERVAL;
}

bool AssetListFiller::KeepGoing() {
    if (!m_cancelled && UpdateDue()) {
        ShowWaitingTitle();
        // The dialog's updates are where it sees its Cancel button pressed.
        if (!m_progress.Pulse()) m_cancelled = true;
        m_lastUpdate = m_now();
    }
    return !m_cancelled;
}

void AssetListFiller::ShowWaitingTitle() {
    if (!m_titleToShow.empty()) {
        m_progress.SetTitle(m_titleToShow);
        m_titleToShow.clear();
    }
    if (m_rangeToShow > 0) {
        m_progress.SetRange(m_rangeToShow);
        m_rangeToShow = 0;
    }
}

void AssetListFiller::UpdateProgress(int value, const wxString& message) {
    ShowWaitingTitle();
    if (!m_progress.Update(value, message)) m_cancelled = true;
    m_lastUpdate = m_now();
}
