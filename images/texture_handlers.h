#pragma once

#include <wx/gdicmn.h>

// Adds the toolkit's own image handlers and, after them, those for the
// texture formats it does not read (DDS, PSD and PSB, OpenEXR, Radiance HDR,
// WebP, SVG), so that reading a file with every handler covers them all.
// PNG is read through a faster library. Call once, at start-up.
void AddAllImageHandlers();

// The toolkit keeps one handler per type, so each texture handler has a type
// of its own, numbered after the toolkit's (and after "any").
enum TextureBitmapType {
    BITMAP_TYPE_DDS = wxBITMAP_TYPE_ANY + 1,
    BITMAP_TYPE_PSD,
    BITMAP_TYPE_EXR,
    BITMAP_TYPE_HDR,
    BITMAP_TYPE_WEBP,
    BITMAP_TYPE_SVG,
};
