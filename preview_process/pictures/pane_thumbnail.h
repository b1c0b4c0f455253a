#pragma once

#include "preview_shared/picture_pixels.h"
#include "preview_shared/thumbnail_fit.h"

// `picture` fitted into the thumbnail pane (FitThumbnail), made in this
// process so that the program receives no more than the pane shows for it.
// Made smaller, each pixel is the mean of up to four by four of the
// picture's, evenly spread over the area it stands for: smooth, and as
// quick for an 8192 by 8192 texture as for a photograph. Made larger, each
// pixel is the picture's nearest. False when the pane has no area.
bool PaneThumbnail(const PicturePixels& picture, PixelSize pane, PicturePixels& thumbnail);
