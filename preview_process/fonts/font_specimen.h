#pragma once

#include <vector>

#include "preview_process/stop_request.h"
#include "preview_shared/file_facts.h"
#include "preview_shared/picture_pixels.h"
#include "preview_shared/thumbnail_fit.h"

// Draws a font file (TrueType, OpenType, a collection's first face, WOFF or
// WOFF2) with FreeType from its bytes, dark ink on a light background:
// `specimen` shows the font's family and style names, the alphabet in
// capitals and small letters, the digits and a pangram at growing sizes;
// `thumbnail`, made only when the pane has an area, is "Aa" fitted to the
// pane, and of the pane's size. A font without the Latin letters shows the
// characters of the script it covers most instead (font_coverage.h), and
// no names. Characters the font lacks show as its missing-glyph shape. False, with nothing drawn,
// when FreeType cannot read the font or the program moved on. What the font holds goes into
// `facts`, when given.
bool DrawFontPreview(const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
                     PicturePixels& specimen, PicturePixels& thumbnail, const StopRequest& stop,
                     FileFacts* facts = nullptr);

// The thumbnail alone, as DrawFontPreview draws it: what the pane shows
// before the specimen is drawn.
bool DrawFontThumbnail(const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
                       PicturePixels& thumbnail, const StopRequest& stop);
