#include "catalogue/asset_grouper.h"

#include "catalogue/catalogue.h"
#include "catalogue/filter.h"
#include "catalogue/listed_path.h"
#include "catalogue/profiler.h"

namespace {
constexpr int kProgressEvery = 20;
}

AssetGrouper::AssetGrouper(ScanObserver& observer, ScanCounts& counts)
    : m_observer(observer), m_counts(counts), m_filterActive(!filterTokens.empty()) {}

void AssetGrouper::StartAuthor(const wxString& author) {
    m_author = author;
    m_progressCounter = 0;
}

void AssetGrouper::AddFile(const wxString& path) {
    ProfilerMark("1");
    const ListedPath file(path);
    wxString name = file.Name();
    const wxString ext = file.Ext();
    if (m_record != nullptr && name == m_currentName) {
        m_formats += ", ";
        m_formats += ext;
        m_observer.FormatsChanged(m_formats);
        m_record->extensions[ext.Lower()] = ext;
        return;
    }

    ++m_counts.total;
    ++m_counts.shown;
    ProfilerMark("2");
    DecideOnCurrentAsset();
    ProfilerMark("3.human size");
    ProfilerMark("3.make relative");
    ProfilerMark("3.asset name");
    wxString key = file.AssetKey();
    ProfilerMark("3.idtopath[uid] = fullPath");
    idtopath[m_nextId] = path;
    m_currentAuthor = m_author;
    m_currentName = std::move(name);
    m_formats = ext;
    m_currentKey = std::move(key);
    ProfilerMark("4");
    const auto entry = assetRecords.try_emplace(m_currentKey).first;
    m_record = &entry->second;
    m_observer.AssetStarted(
        {m_nextId, m_currentAuthor, m_currentName, m_formats, entry->first, *m_record, entry});
    ProfilerMark("5.progess");
    if (m_progressCounter % kProgressEvery == 0) {
        m_observer.Progress(m_progressCounter, m_currentKey);
    }
    ++m_progressCounter;
    ProfilerMark("5.exts[ext.lower] = ext");
    m_record->extensions[ext.Lower()] = ext;
    ++m_nextId;
    ProfilerMark("STOP");
}

void AssetGrouper::DecideOnCurrentAsset() {
    if (!m_filterActive || m_record == nullptr) return;
    if (!AssetMatchesFilter(*m_record, m_currentAuthor)) {
        m_observer.LastAssetHidden();
        --m_counts.shown;
    }
}
