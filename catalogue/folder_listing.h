#pragma once

#include <deque>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// The collection's folder, relative to the working folder.
extern const wxString kAssetsFolder;  // "assets"

// The author folders: visible sub-folders of "assets" (links to folders
// included), sorted. False when "assets" is missing or not a folder.
bool ListAuthors(wxArrayString& authors);

// The files of one author folder. A deque, so that growing it never copies
// the paths already listed (the toolkit's strings cannot be moved cheaply).
using ListedFiles = std::deque<wxString>;

// What a listing could not list. The toolkit's log belongs to the GUI thread,
// so a listing on another thread keeps these for it to report.
struct ListingProblem {
    int error;      // the system's error number for a folder that cannot be read, else 0
    wxString text;  // that folder, or the whole warning for a name left out
};
using ListingProblems = std::vector<ListingProblem>;

// Appends every visible file below "assets/<author>", at any depth, as
// "assets/<author>/<folders>/<name>", sorted by that text (character by
// character, as wxString compares). Links to folders are followed,
// but never into a folder that is already on the current path, so link loops
// end. Names that cannot name their file again (not valid in the file-name
// encoding) or that hold a line break are left out, and a warning for them
// goes to `problems`, as does an error for a folder that cannot be read:
// the listing runs on any thread, and the log is the GUI thread's.
void ListAuthorFiles(const wxString& author, ListedFiles& files, ListingProblems& problems);

// Logs the problems: on the GUI thread, in the order they were found.
void ReportListingProblems(const ListingProblems& problems);
