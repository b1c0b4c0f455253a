#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/image.h>

// Reads one texture format through OpenImageIO: the first picture of the file
// at its largest size (the first mip level; the first face of a cube map; the
// merged picture of a layered file). Floating-point pictures are shown through
// the sRGB curve (LinearHalfToSrgb8); alpha is kept.
class OiioImageHandler : public wxImageHandler {
  public:
    using Signature = std::function<bool(const std::vector<unsigned char>& prefix)>;
    // `format` is the library's name of its reader ("dds", "psd", ...);
    // `signature` recognises the format from the file's first bytes.
    OiioImageHandler(const wxString& name, const wxString& extension, int type,
                     const std::string& format, std::size_t signatureBytes, Signature signature);

    bool LoadFile(wxImage* image, wxInputStream& stream, bool verbose, int index) override;

  protected:
    bool DoCanRead(wxInputStream& stream) override;

  private:
    std::string m_format;
    std::size_t m_signatureBytes;
    Signature m_signature;
};
