#pragma once

#include <wx/image.h>

// SVG through librsvg, rendered at the size the document gives in pixels.
// A document without one is rendered SVG_DEFAULT_SIZE pixels on its longer
// side (its view box's proportions, or square), and one larger than
// SVG_LARGEST_SIZE is scaled down to fit it.
class SvgImageHandler : public wxImageHandler {
  public:
    SvgImageHandler();
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index) override;

  protected:
    bool DoCanRead(wxInputStream& stream) override;
};

constexpr int SVG_DEFAULT_SIZE = 512;
constexpr int SVG_LARGEST_SIZE = 8192;
