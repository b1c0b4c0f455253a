/*
 * Puts a listed path back together from its parts: key "ann/set/tree" with extension "png" gives
 * "assets/ann/set/tree.png".
 */
#include "catalogue/catalogue.h"

#include "catalogue/folder_listing.h"
#include "store/spelling_pool.h"

IdToPath idtopath;

wxString IdToPath::Path(long id) const {
    if (!Contains(id)) return wxString();
    const Asset& asset = m_assets[id - 1];
    wxString path = ASSETS_FOLDER;
    path += '/';
    path += asset.entry->first;
    if (asset.hasExt) {
        path += '.';
        path += SpellingText(asset.ext);
    }
    return path;
}
