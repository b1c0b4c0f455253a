#include "catalogue/asset_scan.h"

#include <wx/log.h>

#include "catalogue/asset_grouper.h"
#include "catalogue/catalogue.h"
#include "catalogue/folder_listing.h"
#include "catalogue/parallel_listing.h"
#include "catalogue/profiler.h"

std::set<wxString> authorsWarnedAbout;

bool ScanAssets(ScanObserver& observer, ScanCounts& counts) {
    idtopath.clear();
    counts = ScanCounts();

    wxArrayString authors;
    if (!ListAuthors(authors)) return false;
    observer.AuthorsFound(authors.size());

    AssetGrouper grouper(observer, counts);
    ParallelListing listings(authors, ListingWorkers());
    for (size_t index = 0; index < authors.size(); ++index) {
        const wxString& author = authors[index];
        if (author.find(' ') != wxString::npos && authorsWarnedAbout.insert(author).second) {
            wxLogWarning("Author '%s' will not be found when filtering because it contains spaces.",
                         author);
        }
        ProfilerMark("progress reset");
        observer.AuthorStarted(author);
        ProfilerMark("GetAllFiles");
        AuthorListing& listing = listings.Take(index);
        ReportListingProblems(listing.problems);
        observer.AuthorListed(listing.files.size());
        grouper.StartAuthor(author);
        // The listing comes sorted.
        ProfilerMark("assets.sort()");
        grouper.AddFiles(listing.prepared);
    }
    grouper.DecideOnCurrentAsset();
    return true;
}
