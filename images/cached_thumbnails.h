#pragma once

#include <sys/stat.h>

#include <atomic>
#include <optional>

#include <wx/image.h>
#include <wx/string.h>

#include "catalogue/thumbnail_fit.h"
#include "images/preview_process.h"
#include "images/thumbnail_cache.h"

// The window's side of the shared thumbnail cache: the key of a selected
// file, its cached thumbnail decoded by the preview process (never here), and
// a new thumbnail written after a full decode.

// The cache's key of the file `path` (relative to the working folder or absolute).
std::optional<ThumbnailKey> CacheKeyOfFile(const wxString& path, const struct stat& info);

// A valid cached thumbnail of `key` that covers `pane`, as large as the cache
// has it; an invalid image when there is none.
wxImage ReadCachedThumbnail(PreviewProcess& process, const ThumbnailKey& key, PixelSize pane,
                            const std::atomic<bool>& superseded);

// Writes a thumbnail for `pane` into the cache, unless a valid one is there:
// the decoded picture `image` made smaller (nothing when it is no larger than
// the cache's size), or, with `ownThumbnail`, `image` as it is, a thumbnail
// the format drew itself.
void CacheThumbnail(const ThumbnailKey& key, const wxImage& image, PixelSize pane,
                    bool ownThumbnail);
