// The texture plug-in of the preview process: OpenImageIO's readers behind
// one entry point, which the process finds by name.
#include "images/oiio_decode.h"
#include "images/texture_plugin.h"

namespace {

const char* LibraryFormatOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::Dds:
            return "dds";
        case PictureFormat::Psd:
            return "psd";
        case PictureFormat::Exr:
            return "openexr";
        case PictureFormat::Hdr:
            return "hdr";
        default:
            return nullptr;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool BrindlemarkDecodeTexture(
    PictureFormat format, const unsigned char* bytes, std::size_t size, PicturePixels* pixels,
    const StopRequest* stop) {
    const char* libraryFormat = LibraryFormatOf(format);
    if (libraryFormat == nullptr || pixels == nullptr || stop == nullptr) return false;
    return DecodeWithOiio(libraryFormat, bytes, size, *pixels, *stop);
}
