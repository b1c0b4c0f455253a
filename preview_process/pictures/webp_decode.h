#pragma once

#include <vector>

#include "preview_shared/picture_pixels.h"

// WebP through libwebp: a still picture, or the first frame of an animation,
// with its alpha.
bool DecodeWebp(const std::vector<unsigned char>& bytes, PicturePixels& pixels);

// A still WebP decoded by libwebp straight to the smallest size that covers
// `width` by `height` (never larger than the picture), skipping the full
// picture; animations are refused (the full decode takes their first frame).
bool DecodeWebpThumbnail(const std::vector<unsigned char>& bytes, int width, int height,
                         PicturePixels& pixels);
