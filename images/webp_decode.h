#pragma once

#include <vector>

#include "images/picture_pixels.h"

// WebP through libwebp: a still picture, or the first frame of an animation,
// with its alpha.
bool DecodeWebp(const std::vector<unsigned char>& bytes, PicturePixels& pixels);
