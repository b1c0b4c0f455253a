#pragma once

#include <memory>
#include <set>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "store/asset_record.h"

class ParallelListing;
struct AuthorListing;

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

// The author folders of "assets", and their files being listed on worker
// threads from the moment this is made: made before the window builds its
// progress dialog, the listing runs while the dialog is built.
class StartedListing {
  public:
    StartedListing();
    ~StartedListing();
    StartedListing(const StartedListing&) = delete;
    StartedListing& operator=(const StartedListing&) = delete;

    // False when "assets" cannot be opened.
    bool Opened() const { return m_opened; }
    const wxArrayString& Authors() const { return m_authors; }
    // Author `index`'s listing; see ParallelListing::Take.
    AuthorListing& Take(size_t index);

  private:
    wxArrayString m_authors;
    bool m_opened;
    std::unique_ptr<ParallelListing> m_files;
};

// Rebuilds the catalogue from "assets": resets idtopath (the ids of the last
// scan, and with them the selection's id, mean nothing afterwards),
// groups each author's sorted files into assets, records their extensions and
// applies filterTokens. False when "assets" cannot be opened.
bool ScanAssets(StartedListing& listing, ScanObserver& observer, ScanCounts& counts);
