#pragma once

#include <sys/stat.h>

#include <optional>
#include <vector>

#include <wx/image.h>
#include <wx/string.h>

#include "descriptors/unique_fd.h"
#include "preview_client/thumbnail_cache_files.h"
#include "preview_shared/thumbnail_fit.h"

// The desktops' shared thumbnail cache as one decode sees it: one file,
// shown in one pane. The decode asks it once what it has and tells it once
// what came out; the cache's names, texts and modes stay inside.
class ThumbnailCache {
  public:
    // The cache's view of the file at `path` (relative to the working folder
    // or absolute) with status `info`, for a thumbnail pane of `pane`;
    // nothing when the path cannot be named in the cache.
    static std::optional<ThumbnailCache> Of(const wxString& path, const struct stat& info,
                                            PixelSize pane);

    // What the cache has for the file at this size: each thumbnail that
    // records the file and covers the pane, open, the smallest first. Their
    // pixels are for the preview process to decode, never this one.
    std::vector<UniqueFd> Lookup() const;

    // What a decode made of the file: the picture, kept made smaller (not at
    // all when it is no larger than the cache's size), or, with
    // `ownThumbnail`, a thumbnail the format drew itself, kept as it is. A
    // valid thumbnail in the cache stays. A cache that cannot be written
    // costs only the next decode's time.
    void Store(const wxImage& image, bool ownThumbnail) const;
    // The file is no picture: the cache's fail folder records it.
    void StoreFailure() const;

  private:
    ThumbnailCache(ThumbnailKey key, ThumbnailSize size) : m_key(std::move(key)), m_size(size) {}

    ThumbnailKey m_key;
    ThumbnailSize m_size;
};
