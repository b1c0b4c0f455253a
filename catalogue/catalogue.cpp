#include "catalogue/catalogue.h"

#include "catalogue/folder_listing.h"
#include "catalogue/listed_path.h"
#include "store/spelling_pool.h"

IdToPath idtopath;
long selectedAssetId = -1;
wxString selectedAssetPath;

void IdToPath::Append(AssetRecordMap::const_iterator entry, const ListedPath& file) {
    m_assets.push_back({entry, InternSpelling(file.Ext()), file.HasExt()});
}

wxString IdToPath::Path(long id) const {
    if (!Contains(id)) return wxString();
    const Asset& asset = m_assets[id - 1];
    wxString path = kAssetsFolder;
    path += '/';
    path += asset.entry->first;
    if (asset.hasExt) {
        path += '.';
        path += SpellingText(asset.ext);
    }
    return path;
}

void ClearSelection() {
    selectedAssetPath.clear();
    selectedAssetId = -1;
}
