/*
 * Makes room for a decoded picture, from the pixel source when one is set and from malloc
 * otherwise. The source stays in use for later pictures until SetPixelSource is given another, or
 * null for malloc.
 */
#include "preview_shared/picture_pixels.h"

namespace {

// Set around a decode, on the decoding thread (DecodingIntoPixelsFiles).
PixelSource pixelSource = nullptr;

}  // namespace

void SetPixelSource(PixelSource source) {
    pixelSource = source;
}

bool PicturePixels::Allocate(int pictureWidth, int pictureHeight, bool withAlpha) {
    *this = PicturePixels();
    // Multiplied as long long, since two sides of 65536 pass the side limit but their product
    // overflows an int.
    if (pictureWidth <= 0 || pictureHeight <= 0 || pictureWidth > MAX_PICTURE_SIDE ||
        pictureHeight > MAX_PICTURE_SIDE ||
        static_cast<long long>(pictureWidth) * pictureHeight > MAX_PICTURE_PIXELS) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(pictureWidth) * pictureHeight;
    if (pixelSource != nullptr) {
        PixelRoom room = pixelSource(pictureWidth, pictureHeight, withAlpha);
        if (room.bytes == nullptr) return false;
        rgb = Bytes(room.bytes, Free{false});
        // Alpha follows the RGB bytes in the same room: for 2 by 2 pixels, RGB takes bytes 0 to
        // 11, alpha 12 to 15.
        if (withAlpha) alpha = Bytes(room.bytes + 3 * count, Free{false});
        memory = std::move(room.memory);
    } else {
        rgb.reset(static_cast<unsigned char*>(std::malloc(3 * count)));
        if (withAlpha) alpha.reset(static_cast<unsigned char*>(std::malloc(count)));
        if (!rgb || (withAlpha && !alpha)) {
            *this = PicturePixels();
            return false;
        }
    }
    width = pictureWidth;
    height = pictureHeight;
    hasAlpha = withAlpha;
    return true;
}
