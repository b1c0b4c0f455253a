#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

// The files of the freedesktop desktops' shared thumbnail cache
// ($XDG_CACHE_HOME/thumbnails): a PNG per file and size, named by the MD5 of
// the file's URI, holding the URI and the file's time of change, so file
// managers and this program reuse each other's thumbnails. Window-free: the
// names, the texts and the modes; decodes go through ThumbnailCache.

// The cache's sizes: the longest side of a thumbnail in each folder.
enum class ThumbnailSize { NORMAL = 128, LARGE = 256, X_LARGE = 512, XX_LARGE = 1024 };

// The smallest size whose side is at least the pane's longest side.
ThumbnailSize ThumbnailSizeForPane(int width, int height);

// What a thumbnail must record of the file it shows to be valid for it.
struct ThumbnailKey {
    std::string uri;      // file:// and the absolute path, escaped
    long long mtime = 0;  // seconds, as Thumb::MTime
    long long size = 0;   // bytes, as Thumb::Size
};

// The key of the file at `absolutePath` with status `info`; nothing when the
// path cannot be made a URI.
std::optional<ThumbnailKey> ThumbnailKeyOf(const std::string& absolutePath,
                                           const struct stat& info);

// Where the thumbnails of `key` at `size`, and the mark that it cannot be
// thumbnailed, live: "<cache>/<folder>/<md5 of the URI>.png".
std::string CachedThumbnailPath(const ThumbnailKey& key, ThumbnailSize size);
std::string FailedThumbnailPath(const ThumbnailKey& key);

// Whether the PNG open as `fd` records `key` (Thumb::URI equal, Thumb::MTime
// equal, and Thumb::Size equal where it is given). Only the chunks before the
// pixels are read; the pixels are for the preview process to decode.
bool ThumbnailRecords(int fd, const ThumbnailKey& key);

// Writes a thumbnail of `key` as the cache wants it: a PNG with the Thumb::
// texts, written to a new file of mode 0600 and renamed into place, its
// folder made with mode 0700 where missing. `alpha` may be null. False when
// it could not be written; nothing is left behind then.
bool WriteCachedThumbnail(const std::string& path, const ThumbnailKey& key, int width, int height,
                          const std::uint8_t* rgb, const std::uint8_t* alpha);
// Records that `key` cannot be thumbnailed: a 1×1 PNG in the "fail" folder.
bool WriteFailedThumbnail(const ThumbnailKey& key);
