#include "preview_client/picture_image.h"

wxImage ImageOfPixels(PicturePixels&& pixels) {
    if (!pixels.rgb || pixels.width <= 0 || pixels.height <= 0) return wxImage();
    wxImage image;
    // Both buffers come from malloc, which the image frees them with.
    image.SetData(pixels.rgb.release(), pixels.width, pixels.height, false);
    if (pixels.hasAlpha && pixels.alpha) image.SetAlpha(pixels.alpha.release(), false);
    return image;
}
