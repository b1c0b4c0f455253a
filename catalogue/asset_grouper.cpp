#include "catalogue/asset_grouper.h"

#include "catalogue/catalogue.h"
#include "catalogue/filter.h"
#include "catalogue/listed_path.h"
#include "catalogue/profiler.h"
#include "store/annotation_store.h"
#include "store/spelling_pool.h"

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
    const wxString ext = file.Ext();
    if (m_record != nullptr && file.NameIs(m_currentName)) {
        m_observer.FormatAdded(ext);
        m_extensions->Add(ext);
        return;
    }

    ++m_counts.total;
    ++m_counts.shown;
    ProfilerMark("2");
    DecideOnCurrentAsset();
    ProfilerMark("3.human size");
    ProfilerMark("3.make relative");
    ProfilerMark("3.asset name");
    const wxString key = file.AssetKey();
    ProfilerMark("3.idtopath[uid] = fullPath");
    // The stored path is the key's record entry and the extension, so the
    // record is found here rather than when the row is appended.
    const auto entry = assetRecords.Entry(key);
    const uint32_t extSpelling = InternSpelling(ext);
    idtopath.Append(entry, extSpelling, file.HasExt());
    m_currentAuthor = m_author;
    m_currentName = file.Name();
    ProfilerMark("4");
    m_record = &entry->second;
    m_extensions = &assetRecords.ExtensionsOf(entry);
    m_observer.AssetStarted({m_nextId, m_currentAuthor, m_currentName, ext, entry});
    ProfilerMark("5.progess");
    if (m_progressCounter % kProgressEvery == 0) {
        m_observer.Progress(m_progressCounter, entry->first);
    }
    ++m_progressCounter;
    ProfilerMark("5.exts[ext.lower] = ext");
    m_extensions->Add(extSpelling);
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
