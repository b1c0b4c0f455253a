#include "catalogue/asset_scan.h"

#include <wx/log.h>

#include "catalogue/catalogue.h"
#include "catalogue/filter.h"
#include "catalogue/folder_listing.h"
#include "catalogue/listed_path.h"
#include "catalogue/profiler.h"

namespace {

constexpr int kProgressEvery = 20;

// Groups consecutive files of one base name into assets. The current asset
// carries over from one folder and one author to the next.
class AssetGrouper {
  public:
    AssetGrouper(ScanObserver& observer, ScanCounts& counts)
        : m_observer(observer), m_counts(counts), m_filterActive(!filterTokens.empty()) {}

    void StartAuthor(const wxString& author) {
        m_author = author;
        m_progressCounter = 0;
    }

    void AddFile(const wxString& path) {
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
        m_record = &assetRecords[m_currentKey];
        m_observer.AssetStarted(
            {m_nextId, m_currentAuthor, m_currentName, m_formats, m_currentKey, *m_record});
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

    // Called when the next asset starts and after the last file: only then
    // have all the asset's files added their extensions.
    void DecideOnCurrentAsset() {
        if (!m_filterActive || m_record == nullptr) return;
        if (!AssetMatchesFilter(*m_record, m_currentAuthor)) {
            m_observer.LastAssetHidden();
            --m_counts.shown;
        }
    }

  private:
    ScanObserver& m_observer;
    ScanCounts& m_counts;
    const bool m_filterActive;
    wxString m_author;
    int m_progressCounter = 0;
    long m_nextId = 1;
    AssetRecord* m_record = nullptr;  // the current asset's; map entries never move
    wxString m_currentAuthor;
    wxString m_currentName;
    wxString m_currentKey;
    wxString m_formats;
};

}  // namespace

bool ScanAssets(ScanObserver& observer, ScanCounts& counts) {
    ClearSelection();
    idtopath.clear();
    counts = ScanCounts();

    wxArrayString authors;
    if (!ListAuthors(authors)) return false;
    observer.ScanStarted();

    AssetGrouper grouper(observer, counts);
    wxArrayString files;
    for (const wxString& author : authors) {
        if (author.find(' ') != wxString::npos) {
            wxLogWarning("Author '%s' will not be found when filtering because it contains spaces.",
                         author);
        }
        ProfilerMark("progress reset");
        observer.AuthorStarted(author);
        ProfilerMark("GetAllFiles");
        files.clear();
        ListAuthorFiles(author, files);
        observer.AuthorListed(files.size());
        grouper.StartAuthor(author);
        ProfilerMark("assets.sort()");
        files.Sort();
        for (const wxString& path : files) grouper.AddFile(path);
    }
    grouper.DecideOnCurrentAsset();
    observer.ScanFinished();
    return true;
}
