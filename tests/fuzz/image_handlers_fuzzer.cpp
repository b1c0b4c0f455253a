// Any bytes as a downloaded picture, offered to the preview process's own
// code as it is offered a file: the format tables and header readers for
// every format, the decoders of PNG, WebP and SVG with the check of
// pictures embedded in SVG, and the font drawer. A picture decoded, and a
// thumbnail drawn, is within the size limits and whole. The toolkit's readers and the texture
// plug-in are left out: their crashes are the preview process's to contain, not findings here.
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "preview_process/pictures/picture_decode.h"
#include "preview_process/pictures/picture_signature.h"
#include "preview_process/pictures/picture_size.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StartFuzzing();
    const std::vector<unsigned char> bytes(data, data + size);
    for (int value = static_cast<int>(PictureFormat::PNG);
         value <= static_cast<int>(PictureFormat::FONT); ++value) {
        const auto format = static_cast<PictureFormat>(value);
        (void)HasSignatureOf(format, data, size);
        const std::optional<long long> declared = DeclaredPixels(format, data, size);
        if (declared && *declared <= 0) Fail("a header declaring no pixels was taken");
    }
    for (const PictureFormat format :
         {PictureFormat::PNG, PictureFormat::WEBP, PictureFormat::SVG, PictureFormat::FONT}) {
        PicturePixels pixels;
        PicturePixels thumbnail;
        // No plug-in folder: the texture formats are not reached.
        if (DecodePicture(format, bytes, "/nonexistent", {120, 90}, pixels, thumbnail,
                          [] { return false; }) != PREVIEW_DECODED) {
            continue;
        }
        if (thumbnail.rgb && (thumbnail.width > 120 || thumbnail.height > 90)) {
            Fail("a thumbnail larger than its pane");
        }
        for (const PicturePixels* picture : {&pixels, &thumbnail}) {
            if (!picture->rgb && picture == &thumbnail) continue;
            const long long count = static_cast<long long>(picture->width) * picture->height;
            if (count <= 0 || count > MAX_PICTURE_PIXELS) Fail("a picture beyond the limits");
            // Every pixel and alpha value is there to be read.
            unsigned sum = 0;
            for (long long i = 0; i < 3 * count; ++i) sum += picture->rgb.get()[i];
            if (picture->hasAlpha) {
                for (long long i = 0; i < count; ++i) sum += picture->alpha.get()[i];
            }
            if (sum == 0xFFFFFFFFu) std::abort();  // keeps the reads from being optimised away
        }
    }
    return 0;
}
