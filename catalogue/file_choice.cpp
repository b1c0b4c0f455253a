#include "catalogue/file_choice.h"

#include <wx/filename.h>

#include "catalogue/catalogue.h"
#include "store/annotation_store.h"

wxString AssetPathFromId(long assetId) {
    // Ids come from the rows of the last scan; an unknown one names no asset.
    return idtopath.Contains(assetId) ? idtopath.Entry(assetId)->first : wxString();
}

wxString ChooseAssetFile(long assetId, const ExtensionList& priorities) {
    const wxString storedPath = idtopath.Path(assetId);
    if (storedPath.empty()) return storedPath;
    wxFileName candidate(storedPath);
    const AssetRecord& record = idtopath.Entry(assetId)->second;
    for (const wxString& entry : priorities) {
        const wxString* onDisk = record.extensions.Find(entry);
        if (onDisk == nullptr) continue;
        candidate.SetExt(*onDisk);
        if (candidate.FileExists()) return candidate.GetFullPath();
    }
    return storedPath;
}

bool IsSpecialFile(const wxString& path) {
    return wxFileName::Exists(path, wxFILE_EXISTS_ANY) && !wxFileName::FileExists(path);
}
