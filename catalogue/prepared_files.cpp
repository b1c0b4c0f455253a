/*
 * Turns sorted paths into compact per-file records in a single pass, comparing each file with the
 * base name stored last. A key and a name are stored once per run of equally named files, so a
 * reader moves on to the next pair whenever sameNameAsPrevious is false.
 */
#include "catalogue/prepared_files.h"

#include <unordered_map>

#include "catalogue/listed_path.h"

void PrepareFiles(const ListedFiles& sorted, PreparedFiles& prepared) {
    prepared.files.clear();
    prepared.exts.clear();
    prepared.keys.clear();
    prepared.names.clear();
    // The toolkit's strings are copied, not moved, when a vector grows.
    prepared.files.reserve(sorted.size());
    prepared.keys.reserve(sorted.size());
    prepared.names.reserve(sorted.size());
    std::unordered_map<wxString, uint32_t> extNumbers;
    for (const wxString& path : sorted) {
        const ListedPath file(path);
        const bool sameName = !prepared.names.empty() && file.NameIs(prepared.names.back());
        // A new extension gets the current size of exts, the index it is then pushed to; a known
        // one keeps its number: a.fbx, a.obj, b.obj give 0, 1, 1.
        const auto [ext, added] = extNumbers.try_emplace(file.Ext(), prepared.exts.size());
        if (added) prepared.exts.push_back(ext->first);
        prepared.files.push_back({ext->second, file.HasExt(), sameName});
        if (!sameName) {
            // Swapped in: a push would copy them once more.
            wxString key = file.AssetKey(), name = file.Name();
            prepared.keys.emplace_back().swap(key);
            prepared.names.emplace_back().swap(name);
        }
    }
}
