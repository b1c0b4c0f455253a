#pragma once

#include <cstddef>
#include <string>

struct GeneratedCollection {
    size_t files = 0;
    size_t authors = 0;
};

// Writes a synthetic collection of about `fileCount` empty files under
// `root`/assets, the same for the same seed: about one author per 2000 files
// (every tenth with a space in its name), folders one to three deep, assets of
// one to four formats, base names that repeat in neighbouring folders, a few
// files without extension.
GeneratedCollection GenerateCollection(const std::string& root, size_t fileCount, unsigned seed);
