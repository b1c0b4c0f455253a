#pragma once

#include <wx/string.h>

// `fileName` plus `suffix` plus the local date and time, made unique among
// the files that exist: the name of a conflict copy or a recovery file.
wxString FreeSideFileName(const wxString& fileName, const wxString& suffix);

// Removes the files named `fileName` plus `suffix` plus anything, oldest
// first by their last change, until `keep` of them are left.
void KeepNewestSideFiles(const wxString& fileName, const wxString& suffix, size_t keep);
