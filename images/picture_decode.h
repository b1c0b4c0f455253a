#pragma once

#include <string>
#include <vector>

#include "images/picture_format.h"
#include "images/picture_pixels.h"
#include "images/preview_protocol.h"
#include "images/stop_request.h"

// Decodes a file's bytes as `format` with that format's decoder alone, in
// the preview process. The bytes must carry the format's signature, and a
// header that declares more than MAX_PICTURE_PIXELS is refused before any
// decoder allocates. The texture formats need the plug-in in
// `pluginFolder`; without it the answer is PREVIEW_DECODER_MISSING.
PreviewStatus DecodePicture(PictureFormat format, const std::vector<unsigned char>& bytes,
                            const std::string& pluginFolder, PicturePixels& pixels,
                            const StopRequest& stop);
