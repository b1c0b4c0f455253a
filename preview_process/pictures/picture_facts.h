#pragma once

#include <vector>

#include "preview_shared/file_facts.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/picture_pixels.h"

// What a decoded picture is: its size and alpha as `decoded` has them, its
// format and encoding, mip levels, layers, cube faces and frames as its
// header says. Only the header is read; fields a damaged header leaves out
// stay 0.
FileFacts PictureFacts(PictureFormat format, const std::vector<unsigned char>& bytes,
                       const PicturePixels& decoded);
