#pragma once

#include <vector>

#include <wx/string.h>

#include "catalogue/asset_scan.h"
#include "catalogue/prepared_files.h"

// Groups the sorted files of each author into assets: a run of consecutive
// files with one base name is one asset, and the current asset carries over
// from one folder and one author to the next. Assigns ids from 1, fills
// idtopath and the records' extensions, applies filterTokens and reports to
// the observer.
class AssetGrouper {
  public:
    AssetGrouper(ScanObserver& observer, ScanCounts& counts);

    // `author` must outlive the grouping: the asset it starts may be the
    // current one long after.
    void StartAuthor(const wxString& author);
    // The author's next sorted files, in one or more parts. The grouping
    // takes over their keys and names.
    void AddFiles(PreparedFiles& files);
    // Called when the next asset starts and after the last file: only then
    // have all the asset's files added their extensions.
    void DecideOnCurrentAsset();

  private:
    void StartAsset(const wxString& key, wxString& name, uint32_t extSpelling, bool hasExt);

    ScanObserver& m_observer;
    ScanCounts& m_counts;
    const bool m_filterActive;
    const wxString* m_author = nullptr;
    int m_progressCounter = 0;
    long m_nextId = 1;
    // The current asset's record and its extensions; records never move.
    const AssetRecord* m_record = nullptr;
    ExtensionMap* m_extensions = nullptr;
    AssetRecordMap::const_iterator m_entry;
    const wxString* m_currentAuthor = nullptr;
    wxString m_currentName;
    std::vector<uint32_t> m_spellings;  // of the extensions of the files being added
};
