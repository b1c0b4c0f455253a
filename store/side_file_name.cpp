#include "store/side_file_name.h"

#include <wx/datetime.h>
#include <wx/filefn.h>

wxString FreeSideFileName(const wxString& fileName, const wxString& suffix) {
    const wxString stem = fileName + suffix + wxDateTime::Now().Format("%Y%m%d-%H%M%S");
    wxString name = stem;
    for (int n = 2; wxFileExists(name) || wxDirExists(name); ++n) {
        name = wxString::Format("%s-%d", stem, n);
    }
    return name;
}
