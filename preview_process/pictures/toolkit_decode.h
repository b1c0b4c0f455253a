#pragma once

#include <vector>

#include "preview_shared/picture_format.h"
#include "preview_shared/picture_pixels.h"

// Registers the toolkit's own readers for the formats below; once, in the
// preview process.
void AddToolkitPictureReaders();

// True for the formats the toolkit's own readers decode.
bool ToolkitReads(PictureFormat format);

// Reads a picture with the toolkit's reader for `format` alone (BMP, GIF,
// JPEG, TIFF, TGA, PCX, PNM, ICO, CUR, ANI, IFF, XPM); a mask becomes alpha.
bool DecodeWithToolkit(PictureFormat format, const std::vector<unsigned char>& bytes,
                       PicturePixels& pixels);
