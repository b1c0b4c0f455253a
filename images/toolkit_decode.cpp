/*
 * Decodes pictures held in memory through wxWidgets' image handlers and copies the result into the
 * caller's own pixel buffers. One mapping from format to bitmap type decides both which formats
 * are claimed and how each is decoded, so the two answers agree. The handlers must be registered
 * before the first decode, because wxImage starts out with its BMP handler alone.
 */
#include "images/toolkit_decode.h"

#include <cstring>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

namespace {

wxBitmapType ToolkitTypeOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp:
            return wxBITMAP_TYPE_BMP;
        case PictureFormat::Gif:
            return wxBITMAP_TYPE_GIF;
        case PictureFormat::Jpeg:
            return wxBITMAP_TYPE_JPEG;
        case PictureFormat::Tiff:
            return wxBITMAP_TYPE_TIFF;
        case PictureFormat::Tga:
            return wxBITMAP_TYPE_TGA;
        case PictureFormat::Pcx:
            return wxBITMAP_TYPE_PCX;
        case PictureFormat::Pnm:
            return wxBITMAP_TYPE_PNM;
        case PictureFormat::Ico:
            return wxBITMAP_TYPE_ICO;
        case PictureFormat::Cur:
            return wxBITMAP_TYPE_CUR;
        case PictureFormat::Ani:
            return wxBITMAP_TYPE_ANI;
        case PictureFormat::Iff:
            return wxBITMAP_TYPE_IFF;
        case PictureFormat::Xpm:
            return wxBITMAP_TYPE_XPM;
        default:
            // Marks a format the toolkit is not asked to read: ToolkitReads answers false for it
            // and DecodeWithToolkit returns before touching the bytes.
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
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    if (!image.LoadFile(stream, type) || !image.IsOk()) return false;
    // InitAlpha turns the mask's single transparent colour into an alpha channel, so only one kind
    // of transparency is left to copy.
    if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
    // HasAlpha is asked after that conversion, so a masked picture gets an alpha plane too.
    if (!pixels.Allocate(image.GetWidth(), image.GetHeight(), image.HasAlpha())) return false;
    // Both sides are packed without row padding: 10 by 4 pixels copy 120 colour bytes and 40 alpha
    // bytes.
    std::memcpy(pixels.rgb.get(), image.GetData(), 3 * pixels.PixelCount());
    if (pixels.hasAlpha) std::memcpy(pixels.alpha.get(), image.GetAlpha(), pixels.PixelCount());
    return true;
}
