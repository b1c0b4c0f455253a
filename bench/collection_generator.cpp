/*
 * Builds a tree of empty files from word lists and one seeded random sequence. The outer loop goes
 * through the authors; each pass of the inner one makes an asset, moving to a new folder first
 * when the current one has had enough. All draws share one generator, so adding or reordering a
 * call to pick changes everything drawn after it.
 */
#include "collection_generator.h"

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <random>
#include <vector>

namespace {

const char* const WORDS[] = {"laser",  "crate", "barrel", "forest", "stone", "coin",  "door",
                             "engine", "wind",  "tree",   "rock",   "metal", "glass", "fire",
                             "water",  "step",  "click",  "ship",   "wall",  "floor"};
const char* const FOLDERS[] = {"sfx",      "ui",     "props",   "env",    "music",
                               "textures", "models", "weapons", "nature", "sci-fi"};
const char* const EXTENSIONS[] = {"png", "jpg", "tga", "ogg", "wav", "mp3", "obj", "mtl"};

// The folder must exist already. A file that is there is emptied.
void Touch(const std::string& path) {
    const int fd = open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) close(fd);
}

}  // namespace

GeneratedCollection GenerateCollection(const std::string& root, size_t fileCount, unsigned seed) {
    namespace fs = std::filesystem;
    std::mt19937 random(seed);
    // Gives 0 to count - 1; count must not be 0.
    auto pick = [&](size_t count) { return static_cast<size_t>(random() % count); };

    GeneratedCollection result;
    result.authors = std::max<size_t>(3, fileCount / 2000);
    // The added 1 makes up for the remainder the division drops: 11001 files give 5 authors of up
    // to 2201, room for 11005.
    const size_t filesPerAuthor = fileCount / result.authors + 1;

    for (size_t author = 0; author < result.authors && result.files < fileCount; ++author) {
        // Authors 7, 17 and so on get the spaces, so a collection below 16000 files, with fewer
        // than 8 authors, has none.
        const std::string authorName = author % 10 == 7
                                           ? "Author " + std::to_string(author) + " Pack"
                                           : "Author" + std::to_string(author);
        const std::string authorPath = root + "/assets/" + authorName;
        size_t written = 0;
        std::string folder, previousName;
        size_t assetsInFolder = 0;
        while (written < filesPerAuthor && result.files < fileCount) {
            // The limit is drawn anew for each asset: a folder takes at least 6 assets, unless the
            // author's share ends first, and at most 45.
            if (folder.empty() || assetsInFolder > 5 + pick(40)) {
                folder = authorPath;
                const size_t depth = 1 + pick(3);
                for (size_t level = 0; level < depth; ++level) {
                    folder += "/" + std::string(FOLDERS[pick(std::size(FOLDERS))]) +
                              std::to_string(pick(20));
                }
                fs::create_directories(folder);
                assetsInFolder = 0;
            }
            // One asset in twenty takes the name of the one before it, so the
            // grouping carries over between neighbouring folders.
            std::string name = !previousName.empty() && pick(20) == 0
                                   ? previousName
                                   : std::string(WORDS[pick(std::size(WORDS))]) + "_" +
                                         std::to_string(pick(100000));
            const size_t formats = 1 + pick(4);
            // Only the author's share is checked here, so the last asset can take the total up to
            // 3 past fileCount.
            for (size_t i = 0; i < formats && written < filesPerAuthor; ++i) {
                const bool noExtension = pick(100) == 0;
                Touch(folder + "/" + name +
                      (noExtension ? ""
                                   : "." + std::string(EXTENSIONS[pick(std::size(EXTENSIONS))])));
                ++written;
                ++result.files;
            }
            previousName = name;
            ++assetsInFolder;
        }
    }
    return result;
}
