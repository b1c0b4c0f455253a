#pragma once

#include <functional>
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
    // Called on the scan's thread every few milliseconds while the scan waits
    // for a listing or lists an author itself, so the window can keep its
    // progress dialog alive. False once the user has asked the scan to stop.
    virtual bool KeepGoing() { return !Cancelled(); }
    // Whether the user has asked the scan to stop.
    virtual bool Cancelled() const { return false; }
};

// The authors whose name with spaces a scan has warned about in this run:
// the warning comes once per author, not at every filter edit.
extern std::set<wxString> authorsWarnedAbout;

struct ScanCounts {
    int shown = 0;
    int total = 0;
    // The user stopped the scan before every author folder was listed.
    bool cancelled = false;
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
    // Author `index`'s listing, or null once stopped; see ParallelListing::Take.
    AuthorListing* Take(size_t index, const std::function<bool()>& keepGoing);
    // Ends the walk; see ParallelListing::Stop.
    void Stop();

  private:
    wxArrayString m_authors;
    bool m_opened;
    std::unique_ptr<ParallelListing> m_files;
};

// Rebuilds the catalogue from "assets": resets idtopath (the ids of the last
// scan, and with them the selection's id, mean nothing afterwards),
// groups each author's sorted files into assets, records their extensions and
// applies filterTokens. False when "assets" cannot be opened. Once the
// observer is cancelled, the walk ends within a few entries, and the authors
// whose listings are complete by then are still grouped, in order, up to the
// first that is not (counts.cancelled then holds).
bool ScanAssets(StartedListing& listing, ScanObserver& observer, ScanCounts& counts);
