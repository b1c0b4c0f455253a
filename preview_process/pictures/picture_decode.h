#pragma once

#include <string>
#include <vector>

#include "preview_process/stop_request.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/picture_pixels.h"
#include "preview_shared/preview_protocol.h"
#include "preview_shared/thumbnail_fit.h"

// Decodes a file's bytes as `format` with that format's decoder alone, in
// the preview process. The bytes must carry the format's signature, and a
// header that declares more than MAX_PICTURE_PIXELS is refused before any
// decoder allocates. The texture formats need the plug-in in
// `pluginFolder`; without it the answer is PREVIEW_DECODER_MISSING.
// A quick picture covering `width` by `height` where the format has a quick
// way (JPEG and WebP scaled while they are decoded, a font's thumbnail
// without its specimen); a PNG (a cached thumbnail) decoded whole; no
// picture for any other format.
PreviewStatus DecodePictureThumbnail(PictureFormat format, const std::vector<unsigned char>& bytes,
                                     int width, int height, PicturePixels& pixels,
                                     const StopRequest& stop);

// A format that draws its own thumbnail (a font's "Aa", an SVG drawn anew) draws it into
// `thumbnail`, within `thumbnailPane`; for the others it stays empty and
// the program scales the picture. What the picture or font is goes into
// `facts`, when given.
PreviewStatus DecodePicture(PictureFormat format, const std::vector<unsigned char>& bytes,
                            const std::string& pluginFolder, PixelSize thumbnailPane,
                            PicturePixels& pixels, PicturePixels& thumbnail,
                            const StopRequest& stop, FileFacts* facts = nullptr);
