#pragma once

#include <vector>

#include "preview_process/stop_request.h"
#include "preview_shared/picture_pixels.h"

// PNG through libspng, every kind of PNG as the toolkit reads it, with its
// transparency as alpha. Stops between rows when `stop` holds.
bool DecodePng(const std::vector<unsigned char>& bytes, PicturePixels& pixels,
               const StopRequest& stop);
