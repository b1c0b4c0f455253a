/*
 * Turns an asset id of the last scan into a file on disk. The stored path supplies folder and base
 * name, and the extensions in the asset's record are put on it in turn, each result being tested
 * on disk. The caller's priorities decide first; for previews, a rank for each extension decides
 * next.
 */
#include "catalogue/file_choice.h"

#include <wx/filename.h>

#include "catalogue/catalogue.h"
#include "store/annotation_store.h"

wxString AssetPathFromId(long assetId) {
    // Ids come from the rows of the last scan; an unknown one names no asset.
    return idtopath.Contains(assetId) ? idtopath.Entry(assetId)->first : wxString();
}

namespace {

// The first entry of `priorities` that names an extension of the asset and
// whose file exists; empty when none does.
wxString FindByPriorities(long assetId, const ExtensionList& priorities) {
    // The id must be one of the last scan, as Entry does not check it; callers return early on an
    // empty stored path.
    wxFileName candidate(idtopath.Path(assetId));
    const AssetRecord& record = idtopath.Entry(assetId)->second;
    for (const wxString& entry : priorities) {
        const wxString* onDisk = record.extensions.Find(entry);
        if (onDisk == nullptr) continue;
        // The spelling on disk is used, as file names may be case-sensitive: with PNG recorded,
        // rose.obj becomes rose.PNG.
        candidate.SetExt(*onDisk);
        if (candidate.FileExists()) return candidate.GetFullPath();
    }
    return wxString();
}

}  // namespace

wxString ChooseAssetFile(long assetId, const ExtensionList& priorities) {
    const wxString storedPath = idtopath.Path(assetId);
    if (storedPath.empty()) return storedPath;
    const wxString chosen = FindByPriorities(assetId, priorities);
    return chosen.empty() ? storedPath : chosen;
}

wxString ChoosePreviewFile(long assetId, const ExtensionList& priorities, const PreviewRank& rank) {
    const wxString storedPath = idtopath.Path(assetId);
    if (storedPath.empty()) return storedPath;
    const wxString chosen = FindByPriorities(assetId, priorities);
    if (!chosen.empty()) return chosen;
    wxFileName candidate(storedPath);
    wxString best = storedPath;
    int bestRank = -1;
    idtopath.Entry(assetId)->second.extensions.ForEach(
        [&](const wxString& lower, const wxString& onDisk) {
            const int itsRank = rank(lower);
            // An equal rank does not replace the earlier file: existing files of ranks 2, 0 and 0
            // leave the second chosen. The disk is asked only about files that could win.
            if (itsRank < 0 || (bestRank >= 0 && itsRank >= bestRank)) return;
            candidate.SetExt(onDisk);
            if (!candidate.FileExists()) return;
            best = candidate.GetFullPath();
            bestRank = itsRank;
        });
    return best;
}

std::vector<wxString> PreviewFallbacks(long assetId, const wxString& chosen,
                                       const PreviewRank& rank) {
    const wxString storedPath = idtopath.Path(assetId);
    if (storedPath.empty()) return {};
    // If the chosen file has a negative rank, no showable rank is left out below.
    const int chosenRank = rank(wxFileName(chosen).GetExt().Lower());
    wxFileName candidate(storedPath);
    std::map<int, wxString> firstOfRank;
    idtopath.Entry(assetId)->second.extensions.ForEach(
        [&](const wxString& lower, const wxString& onDisk) {
            const int itsRank = rank(lower);
            if (itsRank < 0 || itsRank == chosenRank || firstOfRank.count(itsRank) != 0) return;
            candidate.SetExt(onDisk);
            // Only an existing file takes its rank's place, so a missing one leaves it to the
            // next. The map's order then puts the lowest rank first.
            if (candidate.FileExists()) firstOfRank[itsRank] = candidate.GetFullPath();
        });
    std::vector<wxString> fallbacks;
    for (const auto& [itsRank, path] : firstOfRank) fallbacks.push_back(path);
    return fallbacks;
}

bool IsSpecialFile(const wxString& path) {
    return wxFileName::Exists(path, wxFILE_EXISTS_ANY) && !wxFileName::FileExists(path);
}
