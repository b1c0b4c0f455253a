#pragma once

#include <vector>

#include "preview_shared/picture_pixels.h"
#include "preview_shared/thumbnail_fit.h"

// SVG through librsvg, rendered at the size the document gives in pixels.
// A document without one is rendered SVG_DEFAULT_SIZE pixels on its longer
// side (its view box's proportions, or square), and one larger than
// SVG_LARGEST_SIZE is scaled down to fit it. A document that embeds a picture
// larger than SVG_LARGEST_SIZE squared is not rendered: the picture would be
// decoded at its full size only to be drawn smaller, nor is one that draws
// nothing (an SVG font, definitions alone). `thumbnail` is the
// document drawn anew fitted into `thumbnailPane` (none when the pane has no
// area). `ownSize`, when given, is set to the document's own size in
// pixels, rounded, or to 0 by 0 when it has none.
bool DecodeSvg(const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
               PicturePixels& pixels, PicturePixels& thumbnail, PixelSize* ownSize = nullptr);

constexpr int SVG_DEFAULT_SIZE = 512;
constexpr int SVG_LARGEST_SIZE = 8192;
