/*
 * Turns SVG bytes into a full picture and a thumbnail, both as RGB with a separate alpha plane.
 * Embedded pictures are checked before librsvg parses anything; then one handle is sized and drawn
 * through cairo up to twice, so the thumbnail is a second rendering and not a reduced copy. The
 * caller gets success only when each drawing that was asked for worked.
 */
#include "preview_process/pictures/svg_decode.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <cairo.h>
#include <librsvg/rsvg.h>

#include "preview_process/pictures/svg_embedded_pictures.h"
#include "preview_shared/pixel_conversion.h"

namespace {

// Deleters for unique_ptr, so the early returns below release the C objects too.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoDestroy {
    void operator()(cairo_t* cairo) const { cairo_destroy(cairo); }
};

struct RenderSize {
    int width = 0;
    int height = 0;
};

// The document's own size in pixels, else the default on the longer side.
RenderSize SizeOf(RsvgHandle* handle) {
    double width = 0, height = 0;
    // Fails when the width or height is missing or a percentage, which has no pixel value by
    // itself.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) || width <= 0 ||
        height <= 0) {
        gboolean hasWidth, hasHeight, hasViewBox;
        RsvgLength lengthW, lengthH;
        RsvgRectangle viewBox;
        rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &lengthW, &hasHeight, &lengthH,
                                             &hasViewBox, &viewBox);
        // The view box is read only when its flag is set, as it is uninitialised otherwise. A 200
        // by 100 box gives ratio 2, hence 512 by 256; a 100 by 200 box gives 256 by 512.
        const double ratio = hasViewBox && viewBox.width > 0 && viewBox.height > 0
                                 ? viewBox.width / viewBox.height
                                 : 1.0;
        width = ratio >= 1 ? SVG_DEFAULT_SIZE : SVG_DEFAULT_SIZE * ratio;
        height = ratio >= 1 ? SVG_DEFAULT_SIZE / ratio : SVG_DEFAULT_SIZE;
    }
    // Never enlarges: 16384 by 4096 gives 0.5, hence 8192 by 2048. A very thin document, such as
    // 20000 by 1, would round to height 0, so each side is kept at 1 or more.
    const double shrink = std::min(1.0, SVG_LARGEST_SIZE / std::max(width, height));
    return {std::max(1, static_cast<int>(std::lround(width * shrink))),
            std::max(1, static_cast<int>(std::lround(height * shrink)))};
}

// Renders the whole document into `width` by `height` pixels.
bool Render(RsvgHandle* handle, int width, int height, PicturePixels& pixels) {
    std::unique_ptr<cairo_surface_t, SurfaceDestroy> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // Cairo reports a failed creation through the surface's status, not a null pointer.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return false;
    {
        std::unique_ptr<cairo_t, CairoDestroy> cairo(cairo_create(surface.get()));
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        GError* error = nullptr;
        if (!rsvg_handle_render_document(handle, cairo.get(), &viewport, &error)) {
            g_clear_error(&error);
            return false;
        }
    }
    // Cairo may still hold pending drawing; flush before reading the memory directly.
    cairo_surface_flush(surface.get());

    // First touch of `pixels`, so a failed rendering leaves it as it was.
    if (!pixels.Allocate(width, height, true)) return false;
    unsigned char* rgb = pixels.rgb.get();
    unsigned char* alpha = pixels.alpha.get();
    const unsigned char* rows = cairo_image_surface_get_data(surface.get());
    // In bytes, and cairo's to choose, so rows are stepped by it and not by the width.
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            // Cairo's pixels are premultiplied 0xAARRGGBB words.
            const std::uint32_t pixel = row[x];
            const auto a = static_cast<std::uint8_t>(pixel >> 24);
            const std::size_t i = std::size_t(y) * width + x;
            // Half-transparent pure red is stored as 0x80800000; dividing by alpha restores red to
            // 255.
            rgb[3 * i] = Unpremultiply(static_cast<std::uint8_t>(pixel >> 16), a);
            rgb[3 * i + 1] = Unpremultiply(static_cast<std::uint8_t>(pixel >> 8), a);
            rgb[3 * i + 2] = Unpremultiply(static_cast<std::uint8_t>(pixel), a);
            alpha[i] = a;
        }
    }
    return true;
}

}  // namespace

bool DecodeSvg(const std::vector<unsigned char>& bytes, PixelSize thumbnailPane,
               PicturePixels& pixels, PicturePixels& thumbnail, PixelSize* ownSize) {
    if (bytes.empty()) return false;
    const long long largest = static_cast<long long>(SVG_LARGEST_SIZE) * SVG_LARGEST_SIZE;
    if (!EmbeddedPicturesWithin(std::string(bytes.begin(), bytes.end()), largest)) return false;
    // Made from memory with no base file, the document can reach no other file.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, GObjectUnref> handle(
        rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error));
    if (!handle) {
        g_clear_error(&error);
        return false;
    }
    // Must precede sizing and drawing, as it converts physical units: 2in becomes 192 pixels.
    rsvg_handle_set_dpi(handle.get(), 96);
    const RenderSize size = SizeOf(handle.get());
    // Asked anew because `size` may be the default or shrunk: a document 20000 pixels wide reports
    // 20000 here but is drawn at 8192. The bounds keep rounding from giving 0 and the cast within
    // int.
    if (ownSize != nullptr) {
        double width = 0, height = 0;
        *ownSize = rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) &&
                           width >= 0.5 && height >= 0.5 && width < (1 << 20) && height < (1 << 20)
                       ? PixelSize{static_cast<int>(std::lround(width)),
                                   static_cast<int>(std::lround(height))}
                       : PixelSize{0, 0};
    }
    if (!Render(handle.get(), size.width, size.height, pixels)) return false;
    // A document that draws nothing (a font in SVG, definitions alone) is no picture.
    const unsigned char* alpha = pixels.alpha.get();
    if (std::all_of(alpha, alpha + pixels.PixelCount(), [](unsigned char a) { return a == 0; })) {
        pixels = PicturePixels();
        return false;
    }
    // The thumbnail is drawn at the pane's size too: an icon enlarged from its
    // own 24 pixels would be blocks.
    const PixelSize fit = FitThumbnail({size.width, size.height}, thumbnailPane);
    // A fit without area skips the thumbnail and still succeeds; a failed one discards the full
    // picture as well.
    if (fit.width > 0 && fit.height > 0 &&
        !Render(handle.get(), fit.width, fit.height, thumbnail)) {
        pixels = PicturePixels();
        return false;
    }
    return true;
}
