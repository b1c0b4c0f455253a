/*
 * Runs a scan from the listed author folders to the finished catalogue. StartedListing owns the
 * author names and the workers that list their files; ScanAssets takes the listings in author
 * order and passes them to one AssetGrouper, which reports the assets to the observer. Grouping
 * stays on the calling thread.
 */
#include "catalogue/asset_scan.h"

#include <wx/log.h>

#include "catalogue/asset_grouper.h"
#include "catalogue/catalogue.h"
#include "catalogue/folder_listing.h"
#include "catalogue/parallel_listing.h"
#include "catalogue/profiler.h"

std::set<wxString> authorsWarnedAbout;

// ListAuthors fills m_authors, which is declared before m_opened and so exists by then.
StartedListing::StartedListing() : m_opened(ListAuthors(m_authors)) {
    if (m_opened) m_files = std::make_unique<ParallelListing>(m_authors, ListingWorkers());
}

// Defined here because the unique_ptr needs the complete ParallelListing, which the header only
// declares.
StartedListing::~StartedListing() = default;

AuthorListing* StartedListing::Take(size_t index, const std::function<bool()>& keepGoing) {
    // Only valid when Opened() is true; otherwise there is no m_files.
    return m_files->Take(index, keepGoing);
}

void StartedListing::Stop() {
    if (m_files) m_files->Stop();
}

bool ScanAssets(StartedListing& listing, ScanObserver& observer, ScanCounts& counts) {
    // Cleared before the check below, so a failed scan leaves no ids of the last one.
    idtopath.clear();
    counts = ScanCounts();
    if (!listing.Opened()) return false;
    const wxArrayString& authors = listing.Authors();
    observer.AuthorsFound(authors.size());
    const std::function<bool()> keepGoing = [&observer] { return observer.KeepGoing(); };

    AssetGrouper grouper(observer, counts);
    for (size_t index = 0; index < authors.size(); ++index) {
        // A reference, since the grouper keeps the address beyond this pass of the loop.
        const wxString& author = authors[index];
        ProfilerMark("progress reset");
        observer.AuthorStarted(author);
        // A cancel ends the walk; what was listed completely is still grouped.
        if (observer.Cancelled()) listing.Stop();
        ProfilerMark("GetAllFiles");
        AuthorListing* files = listing.Take(index, keepGoing);
        if (files == nullptr) {
            counts.cancelled = true;
            break;
        }
        if (author.find(' ') != wxString::npos && authorsWarnedAbout.insert(author).second) {
            wxLogWarning("Author '%s' will not be found when filtering because it contains spaces.",
                         author);
        }
        ReportListingProblems(files->problems, &listingWarningsGiven);
        observer.AuthorListed(files->files.size());
        grouper.StartAuthor(author);
        // The listing comes sorted.
        ProfilerMark("assets.sort()");
        grouper.AddFiles(files->prepared);
    }
    // No further asset follows to trigger the filter for the last one, so it is decided here,
    // after a cancel too.
    grouper.DecideOnCurrentAsset();
    return true;
}
