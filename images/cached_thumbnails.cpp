/*
 * Looks up previews in the thumbnail cache and adds new ones to it. CacheKeyOfFile turns a path
 * and its stat data into the key that the other two functions need. Reading tries the cached sizes
 * that cover the pane; writing stores only the one size chosen for the pane. Both go through
 * OpenRecording, so an entry that does not record the key is passed over on reading and does not
 * prevent a new one on writing.
 */
#include "images/cached_thumbnails.h"

#include <fcntl.h>

#include <wx/filename.h>

#include "images/picture_image.h"
#include "images/unique_fd.h"

namespace {

// Kept in ascending order, so that the smallest size covering the pane is tried first.
constexpr ThumbnailSize kSizes[] = {ThumbnailSize::Normal, ThumbnailSize::Large,
                                    ThumbnailSize::XLarge, ThumbnailSize::XXLarge};

UniqueFd OpenRecording(const std::string& path, const ThumbnailKey& key) {
    // O_NONBLOCK keeps the open from waiting for a writer if the path is a FIFO.
    UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.Valid() && !ThumbnailRecords(file.Get(), key)) file.Reset();
    return file;
}

}  // namespace

std::optional<ThumbnailKey> CacheKeyOfFile(const wxString& path, const struct stat& info) {
    wxFileName name(path);
    name.MakeAbsolute();
    // Spellings of one path must lead to one key: "a/../b.png" and "b.png" come out alike.
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return ThumbnailKeyOf(std::string(name.GetFullPath().fn_str()), info);
}

wxImage ReadCachedThumbnail(PreviewProcess& process, const ThumbnailKey& key, PixelSize pane,
                            const std::atomic<bool>& superseded) {
    const ThumbnailSize wanted = ThumbnailSizeForPane(pane.width, pane.height);
    for (const ThumbnailSize size : kSizes) {
        if (size < wanted) continue;
        const UniqueFd file = OpenRecording(CachedThumbnailPath(key, size), key);
        if (!file.Valid()) continue;
        PreviewOutcome outcome = process.Decode(
            file.Get(), PictureFormat::Png, pane, [&superseded] { return superseded.load(); },
            true);
        // An entry that fails to decode is no final answer; the next larger size may still work.
        if (outcome.kind != PreviewOutcome::PICTURE) continue;
        wxImage image = ImageOfPixels(std::move(outcome.pixels));
        if (image.IsOk()) return image;
    }
    return wxImage();
}

void CacheThumbnail(const ThumbnailKey& key, const wxImage& image, PixelSize pane,
                    bool ownThumbnail) {
    const ThumbnailSize size = ThumbnailSizeForPane(pane.width, pane.height);
    // The enumerator's value is the side of its square in pixels.
    const int side = static_cast<int>(size);
    if (!image.IsOk()) return;
    const bool larger = image.GetWidth() > side || image.GetHeight() > side;
    if (!ownThumbnail && !larger) return;
    const std::string path = CachedThumbnailPath(key, size);
    if (OpenRecording(path, key).Valid()) return;
    wxImage thumbnail = image;
    if (larger) {
        const PixelSize fitted = FitThumbnail({image.GetWidth(), image.GetHeight()}, {side, side});
        if (fitted.width <= 0 || fitted.height <= 0) return;
        // Averaging boxes costs what the whole picture costs; picking every
        // n-th pixel down to four times the size first keeps it at a few
        // milliseconds for a big texture and the result smooth.
        if (image.GetWidth() > 4 * fitted.width && image.GetHeight() > 4 * fitted.height) {
            // A 4096 x 2048 picture to be fitted to 256 x 128 is first picked down to 1024 x 512,
            // which leaves 16 pixels to average for each result pixel.
            thumbnail = image.Scale(4 * fitted.width, 4 * fitted.height, wxIMAGE_QUALITY_NEAREST);
        }
        thumbnail = thumbnail.Scale(fitted.width, fitted.height, wxIMAGE_QUALITY_BOX_AVERAGE);
    }
    // A cache that cannot be written costs only the next decode's time.
    WriteCachedThumbnail(path, key, thumbnail.GetWidth(), thumbnail.GetHeight(),
                         thumbnail.GetData(),
                         thumbnail.HasAlpha() ? thumbnail.GetAlpha() : nullptr);
}
