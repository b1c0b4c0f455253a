#include "catalogue/asset_scan.h"

#include <wx/log.h>

#include "catalogue/asset_grouper.h"
#include "catalogue/catalogue.h"
#include "catalogue/folder_listing.h"
#include "catalogue/profiler.h"

std::set<wxString> authorsWarnedAbout;

bool ScanAssets(ScanObserver& observer, ScanCounts& counts) {
    ClearSelection();
    idtopath.clear();
    counts = ScanCounts();

    wxArrayString authors;
    if (!ListAuthors(authors)) return false;

    AssetGrouper grouper(observer, counts);
    wxArrayString files;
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
        files.Sort();
        for (const wxString& path : files) grouper.AddFile(path);
    }
    grouper.DecideOnCurrentAsset();
    return true;
}
