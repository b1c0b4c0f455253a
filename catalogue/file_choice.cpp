#include "catalogue/file_choice.h"

#include <wx/filename.h>

#include "catalogue/catalogue.h"
#include "catalogue/listed_path.h"
#include "store/asset_record.h"

namespace {
// Ids come from the rows of the last scan; an unknown one must not grow the map.
wxString StoredPathOf(long assetId) {
    const auto found = idtopath.find(assetId);
    return found == idtopath.end() ? wxString() : found->second;
}
}  // namespace

wxString AssetPathFromId(long assetId) {
    // The same split of the listed path as the scan's, so the key is the same text.
    const wxString storedPath = StoredPathOf(assetId);
    return ListedPath(storedPath).AssetKey();
}

wxString ChooseAssetFile(long assetId, const ExtensionList& priorities) {
    const wxString storedPath = StoredPathOf(assetId);
    if (storedPath.empty()) return storedPath;
    wxFileName candidate(storedPath);
    const AssetRecord& record = assetRecords[AssetPathFromId(assetId)];
    for (const wxString& entry : priorities) {
        const auto found = record.extensions.find(entry);
        if (found == record.extensions.end()) continue;
        candidate.SetExt(found->second);
        if (candidate.FileExists()) return candidate.GetFullPath();
    }
    return storedPath;
}
