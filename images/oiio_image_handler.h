#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/image.h>

// Reads one texture format through OpenImageIO (DecodeWithOiio), in the
// texture reader's process.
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
