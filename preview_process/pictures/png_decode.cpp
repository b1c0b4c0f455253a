/*
 * Decodes a PNG held in memory into separate colour and alpha planes with libspng. The header is
 * checked and the planes are allocated before any pixel is decoded. An interlaced picture is then
 * decoded in one call, any other row by row so that a stop request can end it. After a false
 * return, `pixels` may already be allocated and partly filled.
 */
#include "preview_process/pictures/png_decode.h"

#include <memory>

#include <spng.h>

#include "preview_shared/pixel_conversion.h"

namespace {

struct ContextFree {
    void operator()(spng_ctx* context) const { spng_ctx_free(context); }
};

}  // namespace

bool DecodePng(const std::vector<unsigned char>& bytes, PicturePixels& pixels,
               const StopRequest& stop) {
    if (bytes.empty()) return false;
    std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(0));
    if (!context) return false;
    spng_set_image_limits(context.get(), 1u << 20, 1u << 20);
    spng_set_chunk_limits(context.get(), 64u << 20, 256u << 20);
    spng_ihdr header;
    if (spng_set_png_buffer(context.get(), bytes.data(), bytes.size()) != 0 ||
        spng_get_ihdr(context.get(), &header) != 0) {
        return false;
    }
    // Widened before multiplying: sides of up to 2^20 can give 2^40, too much for 32 bits.
    const long long count = static_cast<long long>(header.width) * header.height;
    if (count <= 0 || count > MAX_PICTURE_PIXELS) return false;
    // A palette, grey or RGB picture can still be transparent through a tRNS chunk. Only its
    // presence matters here; SPNG_DECODE_TRNS applies it later.
    spng_trns transparency;
    const bool hasAlpha = header.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ||
                          header.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ||
                          spng_get_trns(context.get(), &transparency) == 0;
    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    if (!pixels.Allocate(width, height, hasAlpha)) return false;
    unsigned char* rgb = pixels.rgb.get();
    unsigned char* alpha = pixels.alpha.get();
    const std::size_t rowBytes = 4 * static_cast<std::size_t>(width);

    if (header.interlace_method != SPNG_INTERLACE_NONE) {
        // Rare in textures: decoded whole, without stopping part-way.
        std::vector<unsigned char> rgba(rowBytes * height);
        if (spng_decode_image(context.get(), rgba.data(), rgba.size(), SPNG_FMT_RGBA8,
                              SPNG_DECODE_TRNS) != 0) {
            return false;
        }
        SplitRgba(rgba.data(), static_cast<std::size_t>(count), rgb, alpha);
        return true;
    }
    // With no buffer, this call only prepares the decoder for the row calls below.
    if (spng_decode_image(context.get(), nullptr, 0, SPNG_FMT_RGBA8,
                          SPNG_DECODE_TRNS | SPNG_DECODE_PROGRESSIVE) != 0) {
        return false;
    }
    std::vector<unsigned char> row(rowBytes);
    for (int y = 0; y < height; ++y) {
        const int status = spng_decode_row(context.get(), row.data(), row.size());
        const bool lastRow = y == height - 1;
        // libspng reports SPNG_EOI with the final row, so it counts as success only there. `stop`
        // is asked at rows 0, 64, 128 and so on.
        if ((status != 0 && !(status == SPNG_EOI && lastRow)) || (y % 64 == 0 && stop())) {
            return false;
        }
        // Counted in pixels: at width 100, row 2 starts at 200, which is byte 600 of `rgb` and
        // byte 200 of `alpha`.
        const std::size_t offset = static_cast<std::size_t>(y) * width;
        SplitRgba(row.data(), static_cast<std::size_t>(width), rgb + 3 * offset,
                  alpha != nullptr ? alpha + offset : nullptr);
    }
    return true;
}
