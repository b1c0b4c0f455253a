/*
 * Checks where thumbnails are kept in the user's shared cache and when a stored one still counts
 * for its file. A key made from path, modification time and size gives the cache path, and the
 * same key is compared with what the thumbnail records. The fixture points XDG_CACHE_HOME into a
 * temporary folder, so these tests leave the real cache alone.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "descriptors/unique_fd.h"
#include "harness/temp_folder.h"
#include "preview_client/thumbnail_cache_files.h"

namespace {

class ThumbnailCacheTest : public testing::Test {
  protected:
    // The variable holds for the whole process, so the destructor takes it away again, which
    // happens before m_folder is destroyed.
    ThumbnailCacheTest() { setenv("XDG_CACHE_HOME", (m_folder.Path() + "/cache").c_str(), 1); }
    ~ThumbnailCacheTest() override { unsetenv("XDG_CACHE_HOME"); }

    TempWorkingFolder m_folder;
};

// Only the two fields the tests vary are filled in. The result is dereferenced unchecked, so pass
// only paths that do get a key.
ThumbnailKey KeyOf(const std::string& path, long long mtime, long long size) {
    struct stat info {};
    info.st_mtim.tv_sec = mtime;
    info.st_size = size;
    return *ThumbnailKeyOf(path, info);
}

// A file that cannot be opened also gives false. An expected false therefore proves something only
// once the same path has given true, as in the test of written thumbnails.
bool Records(const std::string& path, const ThumbnailKey& key) {
    UniqueFd file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return file.Valid() && ThumbnailRecords(file.Get(), key);
}

mode_t ModeOf(const std::string& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Both sizes share one file name and differ only in the folder. In the URI, slashes stay, a space
// becomes %20 and "ü" becomes its two UTF-8 bytes, %C3%BC.
TEST_F(ThumbnailCacheTest, NamesFollowTheSharedCache) {
    const ThumbnailKey key = KeyOf("/home/jens/photos/me.png", 1, 1);
    EXPECT_EQ(key.uri, "file:///home/jens/photos/me.png");
    const std::string cache = m_folder.Path() + "/cache/thumbnails/";
    EXPECT_EQ(CachedThumbnailPath(key, ThumbnailSize::NORMAL),
              cache + "normal/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(CachedThumbnailPath(key, ThumbnailSize::XX_LARGE),
              cache + "xx-large/c6ee772d9e49320e97ec29a7eb5b1697.png");
    EXPECT_EQ(FailedThumbnailPath(key).rfind(cache + "fail/brindlemark-", 0), 0u);
    EXPECT_EQ(KeyOf("/a b/ü#.png", 1, 1).uri, "file:///a%20b/%C3%BC%23.png");

    // The longer side decides: 100 by 128 still fits NORMAL, 129 by 20 needs LARGE. Panes beyond
    // the largest size get XX_LARGE too.
    const struct {
        int width, height;
        ThumbnailSize size;
    } panes[] = {{100, 128, ThumbnailSize::NORMAL},
                 {129, 20, ThumbnailSize::LARGE},
                 {200, 300, ThumbnailSize::X_LARGE},
                 {600, 100, ThumbnailSize::XX_LARGE},
                 {4000, 10, ThumbnailSize::XX_LARGE}};
    for (const auto& pane : panes) {
        EXPECT_EQ(ThumbnailSizeForPane(pane.width, pane.height), pane.size) << pane.width;
    }
}

TEST_F(ThumbnailCacheTest, AWrittenThumbnailRecordsItsFileAndNoOther) {
    const ThumbnailKey key = KeyOf(m_folder.Path() + "/assets/A/rock.png", 1700000000, 4242);
    const std::string path = CachedThumbnailPath(key, ThumbnailSize::LARGE);
    // Two rows of three pixels with 3 bytes each, 18 bytes in all.
    const std::uint8_t rgb[2 * 3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255,
                                         9,   9, 9, 1, 2,   3, 4, 5, 6};
    // No cache folder exists yet, so the write has to create the folders as well. File and folder
    // must both be closed to other users.
    ASSERT_TRUE(WriteCachedThumbnail(path, key, 3, 2, rgb, nullptr));
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(ModeOf(m_folder.Path() + "/cache/thumbnails/large"), 0700u);
    EXPECT_EQ(ReadFile(path).substr(1, 3), "PNG");
    EXPECT_TRUE(Records(path, key));

    // The copy is reset before each change, so just one field differs from the record at a time.
    ThumbnailKey changed = key;
    changed.mtime += 1;
    EXPECT_FALSE(Records(path, changed)) << "a changed file";
    changed = key;
    changed.size += 1;
    EXPECT_FALSE(Records(path, changed)) << "another size";
    changed = key;
    changed.uri += "x";
    EXPECT_FALSE(Records(path, changed)) << "another file";

    // Nothing but PNGs with the texts counts.
    WriteFile("not-a-png", "\x89PNG\r\n\x1a\n but not really");
    EXPECT_FALSE(Records("not-a-png", key));
    // Nothing is left beside the thumbnail.
    EXPECT_EQ(NamesStartingWith(m_folder.Path() + "/cache/thumbnails/large/").size(), 1u);

    // The mark for a failed thumbnail carries the same record, so it can be matched against the
    // file's key in the same way.
    ASSERT_TRUE(WriteFailedThumbnail(key));
    EXPECT_TRUE(Records(FailedThumbnailPath(key), key));
}

}  // namespace
