/*
 * Decodes WebP in two ways that both end in RGBA bytes split into colour and alpha planes.
 * DecodeWebp takes the first full canvas from the animation decoder, while DecodeWebpThumbnail has
 * libwebp scale a still picture as it decodes. Both compare the picture's dimensions with
 * MAX_PICTURE_PIXELS before they ask for any pixels.
 */
#include "preview_process/pictures/webp_decode.h"

#include <algorithm>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

#include "preview_shared/pixel_conversion.h"

bool DecodeWebp(const std::vector<unsigned char>& bytes, PicturePixels& pixels) {
    if (bytes.empty()) return false;
    // The animation decoder reads still pictures too: one path for both.
    WebPAnimDecoderOptions options;
    // This fails when the library's interface version does not match the headers built against.
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
        WebPAnimDecoderNew(&data, &options), &WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return false;
    // Widened before multiplying, since the product of two 32-bit sides could overflow.
    const long long count = static_cast<long long>(info.canvas_width) * info.canvas_height;
    if (count <= 0 || count > MAX_PICTURE_PIXELS) return false;
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    // The decoder owns the buffer `rgba` points to, so the pixels must be copied out before the
    // decoder is deleted.
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) return false;
    if (!pixels.Allocate(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                         true)) {
        return false;
    }
    SplitRgba(rgba, static_cast<std::size_t>(count), pixels.rgb.get(), pixels.alpha.get());
    return true;
}

bool DecodeWebpThumbnail(const std::vector<unsigned char>& bytes, int width, int height,
                         PicturePixels& pixels) {
    WebPDecoderConfig config;
    // The order counts: the configuration is initialised before WebPGetFeatures fills its input
    // part, and only then can the animation flag be read.
    if (bytes.empty() || width <= 0 || height <= 0 || !WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK ||
        config.input.has_animation) {
        return false;
    }
    const long long pictureWidth = config.input.width, pictureHeight = config.input.height;
    if (pictureWidth <= 0 || pictureHeight <= 0 ||
        pictureWidth * pictureHeight > MAX_PICTURE_PIXELS) {
        return false;
    }
    // The scale that covers both sides, never above the picture's own size.
    double scale = std::max(static_cast<double>(width) / pictureWidth,
                            static_cast<double>(height) / pictureHeight);
    // For 200 by 200 from a picture of 4000 by 3000 the scales are 0.05 and about 0.067; the
    // larger gives 267 by 200, covering both sides. A request beyond the picture's own size is
    // held to 1.0.
    scale = std::min(scale, 1.0);
    config.options.use_scaling = 1;
    config.options.scaled_width = std::max(1, static_cast<int>(pictureWidth * scale + 0.5));
    config.options.scaled_height = std::max(1, static_cast<int>(pictureHeight * scale + 0.5));
    config.output.colorspace = MODE_RGBA;
    if (WebPDecode(bytes.data(), bytes.size(), &config) != VP8_STATUS_OK) return false;
    // The configuration lives on the stack: the deleter frees only the pixel memory that libwebp
    // allocated for the output.
    std::unique_ptr<WebPDecBuffer, decltype(&WebPFreeDecBuffer)> output(&config.output,
                                                                        &WebPFreeDecBuffer);
    const int outWidth = config.output.width, outHeight = config.output.height;
    // SplitRgba is given a pixel count and no row length, so rows with padding cannot be passed to
    // it and are refused.
    if (config.output.u.RGBA.stride != 4 * outWidth ||
        !pixels.Allocate(outWidth, outHeight, true)) {
        return false;
    }
    SplitRgba(config.output.u.RGBA.rgba, pixels.PixelCount(), pixels.rgb.get(), pixels.alpha.get());
    return true;
}
