/*
 * Connects one decode to the thumbnail files on disk. Of fixes the file's key and the cache size
 * for the pane; Lookup and the Store methods then work from those two values alone. Lookup returns
 * descriptors of thumbnails whose texts match the key, while Store shrinks a decoded picture and
 * writes it, unless a matching one is already there.
 */
#include "preview_client/thumbnail_cache.h"

#include <wx/filename.h>

#include "descriptors/regular_file.h"

namespace {

// Ascending order matters: Lookup walks this list and promises the smallest first.
constexpr ThumbnailSize SIZES[] = {ThumbnailSize::NORMAL, ThumbnailSize::LARGE,
                                   ThumbnailSize::X_LARGE, ThumbnailSize::XX_LARGE};

UniqueFd OpenRecording(const std::string& path, const ThumbnailKey& key) {
    UniqueFd file;
    struct stat info;
    if (OpenRegularFile(path.c_str(), file, info) != RegularFileOpening::OPEN ||
        !ThumbnailRecords(file.Get(), key)) {
        file.Reset();
    }
    return file;
}

}  // namespace

std::optional<ThumbnailCache> ThumbnailCache::Of(const wxString& path, const struct stat& info,
                                                 PixelSize pane) {
    wxFileName name(path);
    name.MakeAbsolute();
    // The cache name is a hash of the path's URI, so "a/../b.png" and "b.png" must become the same
    // text first.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    std::optional<ThumbnailKey> key =
        ThumbnailKeyOf(std::string(name.GetFullPath().fn_str()), info);
    if (!key) return std::nullopt;
    return ThumbnailCache(std::move(*key), ThumbnailSizeForPane(pane.width, pane.height));
}

std::vector<UniqueFd> ThumbnailCache::Lookup() const {
    std::vector<UniqueFd> recorded;
    for (const ThumbnailSize size : SIZES) {
        // Smaller sizes might not cover the pane, so with LARGE the search takes in large, x-large
        // and xx-large.
        if (size < m_size) continue;
        UniqueFd file = OpenRecording(CachedThumbnailPath(m_key, size), m_key);
        if (file.Valid()) recorded.push_back(std::move(file));
    }
    return recorded;
}

void ThumbnailCache::Store(const wxImage& image, bool ownThumbnail) const {
    const int side = static_cast<int>(m_size);
    if (!image.IsOk()) return;
    const bool larger = image.GetWidth() > side || image.GetHeight() > side;
    // A picture that already fits gains nothing from the cache, but a thumbnail the format drew is
    // worth keeping at any size.
    if (!ownThumbnail && !larger) return;
    const std::string path = CachedThumbnailPath(m_key, m_size);
    if (OpenRecording(path, m_key).Valid()) return;
    wxImage thumbnail = image;
    if (larger) {
        const PixelSize fitted = FitThumbnail({image.GetWidth(), image.GetHeight()}, {side, side});
        // A very long, thin picture may leave no whole pixel on its short side.
        if (fitted.width <= 0 || fitted.height <= 0) return;
        // Averaging boxes costs what the whole picture costs; picking every
        // n-th pixel down to four times the size first keeps it at a few
        // milliseconds for a big texture and the result smooth.
        if (image.GetWidth() > 4 * fitted.width && image.GetHeight() > 4 * fitted.height) {
            // If 4096×2048 is to become 256×128, this picks 1024×512 pixels, and the averaging
            // below then works on 4×4 boxes.
            thumbnail = image.Scale(4 * fitted.width, 4 * fitted.height, wxIMAGE_QUALITY_NEAREST);
        }
        thumbnail = thumbnail.Scale(fitted.width, fitted.height, wxIMAGE_QUALITY_BOX_AVERAGE);
    }
    WriteCachedThumbnail(path, m_key, thumbnail.GetWidth(), thumbnail.GetHeight(),
                         thumbnail.GetData(),
                         thumbnail.HasAlpha() ? thumbnail.GetAlpha() : nullptr);
}

// Lookup reads the size folders and not the fail folder, so this mark does not come back as a
// thumbnail.
void ThumbnailCache::StoreFailure() const {
    WriteFailedThumbnail(m_key);
}
