#include "catalogue/asset_grouper.h"

#include <iterator>

#include "catalogue/catalogue.h"
#include "catalogue/filter.h"
#include "catalogue/profiler.h"
#include "store/annotation_store.h"
#include "store/spelling_pool.h"

namespace {
constexpr int PROGRESS_EVERY = 20;
}

AssetGrouper::AssetGrouper(ScanObserver& observer, ScanCounts& counts)
    : m_observer(observer),
      m_counts(counts),
      m_filterActive(!filterTokens.empty()),
      m_entry(assetRecords.end()) {}

void AssetGrouper::StartAuthor(const wxString& author) {
    m_author = &author;
    m_progressCounter = 0;
}

void AssetGrouper::AddFiles(PreparedFiles& files) {
    m_spellings.clear();
    for (const wxString& ext : files.exts) m_spellings.push_back(InternSpelling(ext));
    size_t named = 0;  // the files not named as the one before them so far
    for (size_t i = 0; i < files.files.size(); ++i) {
        ProfilerMark("1");
        const PreparedFiles::File& file = files.files[i];
        const uint32_t extSpelling = m_spellings[file.ext];
        bool joins = file.sameNameAsPrevious;
        if (!file.sameNameAsPrevious) {
            ++named;
            // The first file may go on with the asset the previous files left.
            joins = i == 0 && m_record != nullptr && files.names[0] == m_currentName;
        }
        if (joins) {
            m_observer.FormatAdded(SpellingText(extSpelling));
            m_extensions->Add(extSpelling);
            continue;
        }
        StartAsset(files.keys[named - 1], files.names[named - 1], extSpelling, file.hasExt);
    }
}

void AssetGrouper::StartAsset(const wxString& key, wxString& name, uint32_t extSpelling,
                              bool hasExt) {
    ++m_counts.total;
    ++m_counts.shown;
    ProfilerMark("2");
    DecideOnCurrentAsset();
    ProfilerMark("3.human size");
    ProfilerMark("3.make relative");
    // The key was formed where the file was listed.
    ProfilerMark("3.asset name");
    ProfilerMark("3.idtopath[uid] = fullPath");
    // The stored path is the key's record entry and the extension, so the
    // record is found here rather than when the row is appended. A scan meets
    // the keys mostly in their order, so the one after the last is tried first.
    m_entry = assetRecords.Entry(
        key, m_entry == assetRecords.end() ? assetRecords.begin() : std::next(m_entry));
    idtopath.Append(m_entry, extSpelling, hasExt);
    m_currentAuthor = m_author;
    m_currentName.swap(name);
    ProfilerMark("4");
    m_record = &m_entry->second;
    m_extensions = &assetRecords.ExtensionsOf(m_entry);
    m_observer.AssetStarted(
        {m_nextId, *m_currentAuthor, m_currentName, SpellingText(extSpelling), m_entry});
    ProfilerMark("5.progess");
    if (m_progressCounter % PROGRESS_EVERY == 0) {
        m_observer.Progress(m_progressCounter, m_entry->first);
    }
    ++m_progressCounter;
    ProfilerMark("5.exts[ext.lower] = ext");
    m_extensions->Add(extSpelling);
    ++m_nextId;
    ProfilerMark("STOP");
}

void AssetGrouper::DecideOnCurrentAsset() {
    if (!m_filterActive || m_record == nullptr) return;
    if (!AssetMatchesFilter(*m_record, *m_currentAuthor)) {
        m_observer.LastAssetHidden();
        --m_counts.shown;
    }
}
