#pragma once

#include <wx/image.h>
#include <wx/imagpng.h>

// The toolkit's PNG handler, reading through libspng instead: faster, and a
// superseded decode of a big texture stops between rows (DecodeCancelled)
// instead of holding the decoding thread. Writing stays the toolkit's.
class PngImageHandler : public wxPNGHandler {
  public:
    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index) override;

  protected:
    bool DoCanRead(wxInputStream& stream) override;
};
