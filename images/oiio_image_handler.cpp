/*
 * Connects a texture format to wxWidgets' image loading: the signature decides from the first
 * bytes whether the handler applies, and LoadFile passes the stream's bytes to a separate process
 * that decodes them.
 */
#include "images/oiio_image_handler.h"

#include "images/stream_bytes.h"
#include "images/texture_reader_process.h"

OiioImageHandler::OiioImageHandler(const wxString& name, const wxString& extension, int type,
                                   const std::string& format, std::size_t signatureBytes,
                                   Signature signature)
    : m_format(format), m_signatureBytes(signatureBytes), m_signature(std::move(signature)) {
    SetName(name);
    SetExtension(extension);
    SetType(static_cast<wxBitmapType>(type));
    SetMimeType("image/x-" + extension);
}

bool OiioImageHandler::DoCanRead(wxInputStream& stream) {
    return m_signature(ReadPrefix(stream, m_signatureBytes));
}

// The verbose flag and the picture index are ignored, so asking for another index gives the same
// picture.
bool OiioImageHandler::LoadFile(wxImage* image, wxInputStream& stream, bool, int) {
    return ReadTextureInOwnProcess(m_format, ReadWholeStream(stream, MAX_TEXTURE_FILE_BYTES),
                                   *image);
}
