#pragma once

#include <deque>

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

// Appends every visible file below "assets/<author>", at any depth, as
// "assets/<author>/<folders>/<name>", unsorted. Links to folders are followed,
// but never into a folder that is already on the current path, so link loops
// end. Names that cannot name their file again (not valid in the file-name
// encoding) or that hold a line break are left out with a warning.
void ListAuthorFiles(const wxString& author, ListedFiles& files);
