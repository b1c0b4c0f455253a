/*
 * Chooses and runs the decoder for a picture, texture, SVG or font. DecodePicture lets bytes
 * through in steps: the signature, then the declared size, and only then the texture plug-in or
 * the decoder that Decode picks; after a success it fills in the facts. DecodePictureThumbnail is
 * the shorter way for formats that can give a small picture quickly, and hands a PNG back to
 * DecodePicture.
 */
#include "preview_process/pictures/picture_decode.h"

#include "preview_process/fonts/font_specimen.h"
#include "preview_process/pictures/jpeg_thumbnail.h"
#include "preview_process/pictures/picture_facts.h"
#include "preview_process/pictures/picture_signature.h"
#include "preview_process/pictures/picture_size.h"
#include "preview_process/pictures/png_decode.h"
#include "preview_process/pictures/svg_decode.h"
#include "preview_process/pictures/texture_plugin.h"
#include "preview_process/pictures/toolkit_decode.h"
#include "preview_process/pictures/webp_decode.h"

namespace {

// Formats whose header another library reads first: the texture plug-in
// checks the size itself, and an SVG and a font's specimen are drawn at a
// size of their own.
bool SizeReadByItsDecoder(PictureFormat format) {
    return format == PictureFormat::SVG || format == PictureFormat::EXR ||
           format == PictureFormat::HDR || format == PictureFormat::FONT;
}

// Only the font and SVG cases touch `facts`. The others leave it as it came, which is how
// DecodePicture knows to take the facts from the header instead.
bool Decode(PictureFormat format, const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
            PicturePixels& pixels, PicturePixels& thumbnail, const StopRequest& stop,
            FileFacts& facts) {
    switch (format) {
        case PictureFormat::FONT:
            return DrawFontPreview(bytes, thumbnailPane, pixels, thumbnail, stop, &facts);
        case PictureFormat::PNG:
            return DecodePng(bytes, pixels, stop);
        case PictureFormat::WEBP:
            return DecodeWebp(bytes, pixels);
        case PictureFormat::SVG: {
            PixelSize ownSize;
            if (!DecodeSvg(bytes, thumbnailPane, pixels, thumbnail, &ownSize)) return false;
            facts = PictureFacts(format, bytes, pixels);
            // PictureFacts gives the size of the drawn pixels, so the size the SVG itself states
            // has to be put in after that call, not before.
            facts.width = static_cast<std::uint32_t>(ownSize.width);
            facts.height = static_cast<std::uint32_t>(ownSize.height);
            return true;
        }
        default:
            return DecodeWithToolkit(format, bytes, pixels);
    }
}

}  // namespace

PreviewStatus DecodePicture(PictureFormat format, const std::vector<unsigned char>& bytes,
                            const std::string& pluginFolder, PixelSize thumbnailPane,
                            PicturePixels& pixels, PicturePixels& thumbnail,
                            const StopRequest& stop, FileFacts* facts) {
    if (format == PictureFormat::NONE || IsModelFormat(format) ||
        !HasSignatureOf(format, bytes.data(), bytes.size())) {
        return PREVIEW_NOT_DECODED;
    }
    if (!SizeReadByItsDecoder(format)) {
        const std::optional<long long> declared =
            DeclaredPixels(format, bytes.data(), bytes.size());
        // A header whose size cannot be read is refused like one that is too large; exactly
        // MAX_PICTURE_PIXELS still passes.
        if (!declared || *declared > MAX_PICTURE_PIXELS) return PREVIEW_NOT_DECODED;
    }
    bool decoded;
    FileFacts told{};
    // The plug-in is looked for only once signature and size have passed, so damaged bytes answer
    // PREVIEW_NOT_DECODED even where the plug-in is missing. This branch leaves `told` empty and
    // `thumbnail` untouched.
    if (IsTextureFormat(format)) {
        const TextureDecodeFunction decode = TextureDecoder(pluginFolder);
        if (decode == nullptr) return PREVIEW_DECODER_MISSING;
        decoded = decode(format, bytes.data(), bytes.size(), &pixels, &stop);
    } else {
        decoded = Decode(format, bytes, thumbnailPane, pixels, thumbnail, stop, told);
    }
    if (!decoded) return PREVIEW_NOT_DECODED;
    // Reached only after a success: on any earlier return the caller's `facts` are left as they
    // were.
    if (facts != nullptr) {
        // Fonts and SVGs tell their own; the others' headers tell.
        *facts = told.kind != FACTS_NONE ? told : PictureFacts(format, bytes, pixels);
    }
    return PREVIEW_DECODED;
}

PreviewStatus DecodePictureThumbnail(PictureFormat format, const std::vector<unsigned char>& bytes,
                                     int width, int height, PicturePixels& pixels,
                                     const StopRequest& stop) {
    if (!HasSignatureOf(format, bytes.data(), bytes.size())) return PREVIEW_NOT_DECODED;
    bool decoded = false;
    switch (format) {
        case PictureFormat::JPEG:
            decoded = DecodeJpegThumbnail(bytes, width, height, pixels, stop);
            break;
        case PictureFormat::WEBP:
            decoded = DecodeWebpThumbnail(bytes, width, height, pixels);
            break;
        case PictureFormat::FONT:
            decoded = DrawFontThumbnail(bytes, {width, height}, pixels, stop);
            break;
        // Taking the full path gives the PNG its size check as well. The plug-in folder and the
        // pane can be empty because a PNG uses neither, and `noThumbnail` only fills the
        // parameter.
        case PictureFormat::PNG: {
            PicturePixels noThumbnail;
            return DecodePicture(format, bytes, std::string(), {0, 0}, pixels, noThumbnail, stop);
        }
        // Other formats leave `decoded` false and so get the same answer as a failed decode.
        default:
            break;
    }
    return decoded ? PREVIEW_DECODED : PREVIEW_NOT_DECODED;
}
