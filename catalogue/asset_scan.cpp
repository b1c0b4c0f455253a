#include "catalogue/asset_scan.h"

#include <algorithm>
#include <vector>

#include <wx/log.h>

#include "catalogue/asset_grouper.h"
#include "catalogue/catalogue.h"
#include "catalogue/folder_listing.h"
#include "catalogue/profiler.h"

std::set<wxString> authorsWarnedAbout;

bool ScanAssets(ScanObserver& observer, ScanCounts& counts) {
    idtopath.clear();
    counts = ScanCounts();

    wxArrayString authors;
    if (!ListAuthors(authors)) return false;
    observer.AuthorsFound(authors.size());

    AssetGrouper grouper(observer, counts);
    ListedFiles files;
    std::vector<const wxString*> sorted;
    for (const wxString& author : authors) {
        if (author.find(' ') != wxString::npos && authorsWarnedAbout.insert(author).second) {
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
        // Sorting pointers moves no text.
        sorted.clear();
        for (const wxString& path : files) sorted.push_back(&path);
        std::sort(sorted.begin(), sorted.end(),
                  [](const wxString* a, const wxString* b) { return *a < *b; });
        for (const wxString* path : sorted) grouper.AddFile(*path);
    }
    grouper.DecideOnCurrentAsset();
    return true;
}
