#pragma once

#include <vector>

#include "preview_shared/picture_pixels.h"

// SVG through librsvg, rendered at the size the document gives in pixels.
// A document without one is rendered SVG_DEFAULT_SIZE pixels on its longer
// side (its view box's proportions, or square), and one larger than
// SVG_LARGEST_SIZE is scaled down to fit it. A document that embeds a picture
// larger than SVG_LARGEST_SIZE squared is not rendered: the picture would be
// decoded at its full size only to be drawn smaller.
bool DecodeSvg(const std::vector<unsigned char>& bytes, PicturePixels& pixels);

constexpr int SVG_DEFAULT_SIZE = 512;
constexpr int SVG_LARGEST_SIZE = 8192;
