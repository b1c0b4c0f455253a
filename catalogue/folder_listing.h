#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <set>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The collection's folder, relative to the working folder.
extern const wxString ASSETS_FOLDER;  // "assets"

// The author folders: visible sub-folders of "assets" (links to folders
// included), sorted. False when "assets" is missing or not a folder.
bool ListAuthors(wxArrayString& authors);

// The files of one author folder. A deque, so that growing it never copies
// the paths already listed (the toolkit's strings cannot be moved cheaply).
using ListedFiles = std::deque<wxString>;

// What a listing could not list, each a whole warning. The toolkit's log
// belongs to the GUI thread, so a listing on another thread keeps these for it
// to report.
using ListingProblems = std::vector<wxString>;

// What may end a listing early. `stop` is read often (several times for each
// entry): a listing on any thread ends soon after it is set. `keepGoing` is
// called on the listing's thread after every few dozen entries and folders,
// so the thread that lists can keep its window alive; false ends the listing.
struct ListingControl {
    const std::atomic<bool>* stop = nullptr;
    const std::function<bool()>* keepGoing = nullptr;
};

// Appends every visible file below "assets/<author>", at any depth, as
// "assets/<author>/<folders>/<name>", sorted by that text (character by
// character, as wxString compares). Links to folders are followed, but no
// real folder (device and inode) is listed twice within the author: the first
// way the sorted listing reaches it is the one listed, and every other way to
// it (a link to a folder listed already or on the current path, or a folder
// that a link listed already) is left out with a warning, so link loops end
// and chains of links do not multiply. Names that cannot name their file again
// (not valid in the file-name encoding) or that hold a line break are left
// out, and a warning for them goes to `problems`, as does one for a folder
// that cannot be read (what was read of it is kept): the listing runs on any
// thread, and the log is the GUI thread's. False when `control` ended it
// early; `files` then holds what was listed so far.
bool ListAuthorFiles(const wxString& author, ListedFiles& files, ListingProblems& problems,
                     const ListingControl& control = {});

// The warnings about one file or folder that scans have given in this run: a
// scan gives each of them once, not at every filter edit (which rescans).
extern std::set<wxString> listingWarningsGiven;

// Logs the problems as warnings: on the GUI thread, in the order they were
// found. With `given`, only those not in it yet, which it then holds.
void ReportListingProblems(const ListingProblems& problems, std::set<wxString>* given = nullptr);
