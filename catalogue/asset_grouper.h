#pragma once

#include <wx/string.h>

#include "catalogue/asset_scan.h"

// Groups the sorted files of each author into assets: a run of consecutive
// files with one base name is one asset, and the current asset carries over
// from one folder and one author to the next. Assigns ids from 1, fills
// idtopath and the records' extensions, applies filterTokens and reports to
// the observer.
class AssetGrouper {
  public:
    AssetGrouper(ScanObserver& observer, ScanCounts& counts);

    void StartAuthor(const wxString& author);
    // `path` is a listed path, "assets/<author>/.../<file>".
    void AddFile(const wxString& path);
    // Called when the next asset starts and after the last file: only then
    // have all the asset's files added their extensions.
    void DecideOnCurrentAsset();

  private:
    ScanObserver& m_observer;
    ScanCounts& m_counts;
    const bool m_filterActive;
    wxString m_author;
    int m_progressCounter = 0;
    long m_nextId = 1;
    // The current asset's record and its extensions; records never move.
    const AssetRecord* m_record = nullptr;
    ExtensionMap* m_extensions = nullptr;
    wxString m_currentAuthor;
    wxString m_currentName;
};
