/*
 * Allocates the buffers of a picture after checking its size, and empties it first, so that old
 * pixels are released even when the request fails.
 */
#include "preview_shared/picture_pixels.h"

bool PicturePixels::Allocate(int pictureWidth, int pictureHeight, bool withAlpha) {
    *this = PicturePixels();
    // 65536 by 4096 is exactly at both limits and passes; one more row does not.
    if (pictureWidth <= 0 || pictureHeight <= 0 || pictureWidth > MAX_PICTURE_SIDE ||
        pictureHeight > MAX_PICTURE_SIDE ||
        static_cast<long long>(pictureWidth) * pictureHeight > MAX_PICTURE_PIXELS) {
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(pictureWidth) * pictureHeight;
    // The bytes start unset, so the caller must write every pixel.
    rgb.reset(static_cast<unsigned char*>(std::malloc(3 * count)));
    if (withAlpha) alpha.reset(static_cast<unsigned char*>(std::malloc(count)));
    if (!rgb || (withAlpha && !alpha)) {
        *this = PicturePixels();
        return false;
    }
    width = pictureWidth;
    height = pictureHeight;
    hasAlpha = withAlpha;
    return true;
}
