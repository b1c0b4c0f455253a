#pragma once

#include <wx/image.h>

// WebP through libwebp: a still picture, or the first frame of an animation,
// with its alpha.
class WebpImageHandler : public wxImageHandler {
  public:
    WebpImageHandler();
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index) override;

  protected:
    bool DoCanRead(wxInputStream& stream) override;
};
