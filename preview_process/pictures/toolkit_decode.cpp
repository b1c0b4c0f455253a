/*
 * Decodes pictures through wxWidgets' image handlers and copies them into separate colour and
 * alpha planes. ToolkitTypeOf is the one table of formats, consulted by both ToolkitReads and
 * DecodeWithToolkit, so the two agree on what is accepted. AddToolkitPictureReaders has to run
 * before decoding, because wxImage loads a type only through a registered handler.
 */
#include "preview_process/pictures/toolkit_decode.h"

#include <cstring>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

wxBitmapType ToolkitTypeOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::BMP:
            return wxBITMAP_TYPE_BMP;
        case PictureFormat::GIF:
            return wxBITMAP_TYPE_GIF;
        case PictureFormat::JPEG:
            return wxBITMAP_TYPE_JPEG;
        case PictureFormat::TIFF:
            return wxBITMAP_TYPE_TIFF;
        case PictureFormat::TGA:
            return wxBITMAP_TYPE_TGA;
        case PictureFormat::PCX:
            return wxBITMAP_TYPE_PCX;
        case PictureFormat::PNM:
            return wxBITMAP_TYPE_PNM;
        case PictureFormat::ICO:
            return wxBITMAP_TYPE_ICO;
        case PictureFormat::CUR:
            return wxBITMAP_TYPE_CUR;
        case PictureFormat::ANI:
            return wxBITMAP_TYPE_ANI;
        case PictureFormat::IFF:
            return wxBITMAP_TYPE_IFF;
        case PictureFormat::XPM:
            return wxBITMAP_TYPE_XPM;
        // The invalid type doubles as the answer "not read here", which both callers test for.
        default:
            return wxBITMAP_TYPE_INVALID;
    }
}

}  // namespace

void AddToolkitPictureReaders() {
    wxInitAllImageHandlers();
}

bool ToolkitReads(PictureFormat format) {
    return ToolkitTypeOf(format) != wxBITMAP_TYPE_INVALID;
}

bool DecodeWithToolkit(PictureFormat format, const std::vector<unsigned char>& bytes,
                       PicturePixels& pixels) {
    const wxBitmapType type = ToolkitTypeOf(format);
    if (type == wxBITMAP_TYPE_INVALID || bytes.empty()) return false;
    wxLogNull quiet;  // a damaged file is no picture, not a message
    // The stream reads the vector's memory in place, so `bytes` must stay unchanged until the
    // image is loaded.
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, type) || !image.IsOk()) return false;
    // InitAlpha makes the masked pixels transparent and the others opaque. It must come before
    // Allocate, which asks whether there is alpha.
    if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
    if (!pixels.Allocate(image.GetWidth(), image.GetHeight(), image.HasAlpha())) return false;
    // wxImage keeps its rows packed without padding, so one copy takes the whole picture: 10 by 4
    // pixels are 120 bytes of colour and 40 of alpha.
    std::memcpy(pixels.rgb.get(), image.GetData(), 3 * pixels.PixelCount());
    if (pixels.hasAlpha) std::memcpy(pixels.alpha.get(), image.GetAlpha(), pixels.PixelCount());
    return true;
}
