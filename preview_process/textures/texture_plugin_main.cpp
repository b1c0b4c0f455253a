// The texture plug-in of the preview process: OpenImageIO's readers behind
// one entry point, which the process finds by name.
#include "preview_process/pictures/texture_plugin.h"
#include "preview_process/textures/oiio_decode.h"

namespace {

const char* LibraryFormatOf(PictureFormat format) {
    switch (format) {
        case PictureFormat::DDS:
            return "dds";
        case PictureFormat::PSD:
            return "psd";
        case PictureFormat::EXR:
            return "openexr";
        case PictureFormat::HDR:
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
