/*
 * Tries the panel's full width first and turns to its full height when that is too tall, with
 * 64-bit products so they can't overflow.
 */
#include "preview_shared/thumbnail_fit.h"

PixelSize FitThumbnail(PixelSize image, PixelSize panel) {
    if (image.width <= 0 || image.height <= 0 || panel.width <= 0 || panel.height <= 0) {
        return {0, 0};
    }
    long long width = panel.width;
    long long height = static_cast<long long>(image.height) * panel.width / image.width;
    // A 100x200 image in a 50x60 panel gets height 100 here, so the width becomes 50 * 60 / 100 =
    // 30.
    if (height > panel.height) {
        width = static_cast<long long>(panel.width) * panel.height / height;
        height = panel.height;
    }
    return {static_cast<int>(width), static_cast<int>(height)};
}
