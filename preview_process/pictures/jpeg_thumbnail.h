#pragma once

#include <vector>

#include "preview_process/stop_request.h"
#include "preview_shared/picture_pixels.h"

// A JPEG decoded at the smallest of libjpeg's scales (1/8 to 8/8) that still
// covers `width` by `height`: most of the work of a full decode is skipped,
// so a big photograph's thumbnail comes quickly. CMYK pictures are refused
// (the full decode handles them). Stops between rows when `stop` holds.
bool DecodeJpegThumbnail(const std::vector<unsigned char>& bytes, int width, int height,
                         PicturePixels& pixels, const StopRequest& stop);
