#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "store/asset_record.h"

// Asset id of the last scan -> path of the asset's first file as listed
// (relative to the working folder, starting with "assets/"). Rebuilt by every
// scan; ids run from 1 without gaps. A listed path is "assets/", the asset's
// key and the file name's extension with its period, so each id keeps its
// record's entry (which holds the key) and the extension's number in the
// spelling pool instead of a copy of the path.
class IdToPath {
  public:
    void clear() { m_assets.clear(); }
    bool empty() const { return m_assets.empty(); }
    size_t size() const { return m_assets.size(); }

    // Gives the next id to the asset whose record is `entry` and whose first
    // file, a listed path of an author's file, has the extension of spelling
    // number `ext` (when `hasExt`: the file name may also have none).
    void Append(AssetRecordMap::const_iterator entry, uint32_t ext, bool hasExt) {
        m_assets.push_back({entry, ext, hasExt});
    }

    bool Contains(long id) const { return id >= 1 && static_cast<size_t>(id) <= m_assets.size(); }
    // The listed path; "" for an id the last scan did not give.
    wxString Path(long id) const;
    // The asset's entry in assetRecords; only for an id it Contains.
    AssetRecordMap::const_iterator Entry(long id) const { return m_assets[id - 1].entry; }

  private:
    struct Asset {
        AssetRecordMap::const_iterator entry;  // records are never removed during a run
        uint32_t ext;                          // spelling number of the extension
        bool hasExt;                           // whether the file name has an extension period
    };
    std::vector<Asset> m_assets;
};
extern IdToPath idtopath;
