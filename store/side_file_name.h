#pragma once

#include <wx/string.h>

// `fileName` plus `suffix` plus the local date and time, made unique among
// the files that exist: the name of a conflict copy or a recovery file.
wxString FreeSideFileName(const wxString& fileName, const wxString& suffix);
