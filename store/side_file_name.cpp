/*
 * Picks dated names for side files and limits how many of them stay. Both functions start from
 * file name plus suffix, so what the first one names the second finds again by that prefix.
 * Picking a name creates nothing, so the name is free only as of the check.
 */
#include "store/side_file_name.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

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

void KeepNewestSideFiles(const wxString& fileName, const wxString& suffix, size_t keep) {
    namespace fs = std::filesystem;
    const fs::path path(std::string((fileName + suffix).fn_str()));
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::string prefix = path.filename().string();
    std::vector<std::pair<fs::file_time_type, fs::path>> found;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code entryError;
        if (entry.path().filename().string().rfind(prefix, 0) != 0 ||
            !entry.is_regular_file(entryError)) {
            continue;
        }
        const fs::file_time_type changed = entry.last_write_time(entryError);
        if (!entryError) found.emplace_back(changed, entry.path());
    }
    if (found.size() <= keep) return;
    // Newest first: with five files found and `keep` at 3, indexes 3 and 4 are removed.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = keep; i < found.size(); ++i) fs::remove(found[i].second, error);
}
