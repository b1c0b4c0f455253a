#pragma once

#include <set>

#include <wx/string.h>

#include "store/asset_record.h"

// An asset as the scan starts it, from its first file.
struct ScannedAsset {
    long id;
    const wxString& author;
    const wxString& name;
    const wxString& ext;                   // the first file's extension as on disk
    AssetRecordMap::const_iterator entry;  // assetPath and record in assetRecords
};

// What a scan reports while it runs; the window turns it into the progress
// dialog and the list rows. Rows are only ever appended at the end, and only
// the last one is ever hidden again.
class ScanObserver {
  public:
    virtual ~ScanObserver() = default;
    // How many author folders the scan will go through, before the first.
    virtual void AuthorsFound(size_t /*count*/) {}
    virtual void AuthorStarted(const wxString& /*author*/) {}
    virtual void AuthorListed(size_t /*fileCount*/) {}
    virtual void AssetStarted(const ScannedAsset& /*asset*/) {}
    // A further file of the current asset, with this extension as on disk.
    virtual void FormatAdded(const wxString& /*ext*/) {}
    virtual void LastAssetHidden() {}
    virtual void Progress(int /*value*/, const wxString& /*key*/) {}
};

// The authors whose name with spaces a scan has warned about in this run:
// the warning comes once per author, not at every filter edit.
extern std::set<wxString> authorsWarnedAbout;

struct ScanCounts {
    int shown = 0;
    int total = 0;
};

// Rebuilds the catalogue from "assets": resets idtopath (the ids of the last
// scan, and with them the selection's id, mean nothing afterwards),
// groups each author's sorted files into assets, records their extensions and
// applies filterTokens. False when "assets" cannot be opened.
bool ScanAssets(ScanObserver& observer, ScanCounts& counts);
