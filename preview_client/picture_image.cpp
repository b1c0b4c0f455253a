/*
 * Makes wxImages of decoded pixels, choosing by whether they lie in a memory file: those are
 * copied, or shown in place with the memory handed along, while malloc's buffers change owner.
 */
#include "preview_client/picture_image.h"

#include <cstring>

wxImage ImageOfPixels(PicturePixels&& pixels) {
    if (!pixels.rgb || pixels.width <= 0 || pixels.height <= 0) return wxImage();
    wxImage image;
    // Mapped pages must not reach an image that would free them, so it allocates its own buffers
    // and copies three bytes a pixel, plus one for alpha.
    if (pixels.memory) {
        image.Create(pixels.width, pixels.height, false);
        if (!image.IsOk()) return wxImage();
        std::memcpy(image.GetData(), pixels.rgb.get(), 3 * pixels.PixelCount());
        if (pixels.hasAlpha && pixels.alpha) {
            image.SetAlpha();
            std::memcpy(image.GetAlpha(), pixels.alpha.get(), pixels.PixelCount());
        }
        return image;
    }
    // Both buffers come from malloc, which the image frees them with.
    image.SetData(pixels.rgb.release(), pixels.width, pixels.height, false);
    // Alpha is released only when the image takes it; otherwise it stays with `pixels`.
    if (pixels.hasAlpha && pixels.alpha) image.SetAlpha(pixels.alpha.release(), false);
    return image;
}

MappedImage MappedImageOfPixels(PicturePixels&& pixels) {
    if (!pixels.memory) return {ImageOfPixels(std::move(pixels)), nullptr};
    if (!pixels.rgb || pixels.width <= 0 || pixels.height <= 0) return {};
    // Static data: the image never frees the mapped pages.
    wxImage image(pixels.width, pixels.height, pixels.rgb.get(),
                  pixels.hasAlpha ? pixels.alpha.get() : nullptr, true);
    return {image, std::move(pixels.memory)};
}
