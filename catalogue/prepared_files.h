#pragma once

#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "catalogue/folder_listing.h"

// An author folder's sorted files as the grouping takes them: split into
// name and extension and compared with their neighbours on the thread that
// listed them, so the GUI thread only groups.
struct PreparedFiles {
    struct File {
        uint32_t ext;  // in `exts`
        bool hasExt;   // whether the file name has an extension period
        // Whether the base name is that of the file before it here; the first
        // file's is compared with the asset the grouping holds.
        bool sameNameAsPrevious;
    };
    std::vector<File> files;
    std::vector<wxString> exts;  // each extension once, as on disk
    // The assetPath and base name of each file not named as the one before
    // it, in order: the grouping takes them over.
    std::vector<wxString> keys;
    std::vector<wxString> names;
};

// Prepares `sorted`, listed paths in sorted order, for the grouping; on any thread.
void PrepareFiles(const ListedFiles& sorted, PreparedFiles& prepared);
