#pragma once

#include <cstddef>
#include <string>

#include "preview_process/stop_request.h"
#include "preview_shared/picture_pixels.h"

// Reads a file's `size` bytes through OpenImageIO's reader `format` ("dds", "psd",
// "openexr", "hdr"): the first picture of the file at its largest size (the
// first mip level; the first face of a cube map; the merged picture of a
// layered file). Floating-point pictures are shown through the sRGB curve
// (LinearToSrgb8); alpha is kept, straight. False when it is no such picture,
// or larger than MAX_PICTURE_PIXELS. `stop` is asked between bands of rows.
bool DecodeWithOiio(const std::string& format, const unsigned char* bytes, std::size_t size,
                    PicturePixels& pixels, const StopRequest& stop);
