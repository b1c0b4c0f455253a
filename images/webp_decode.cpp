/*
 * Decodes the first frame of a WebP in memory with libwebp and splits its interleaved RGBA into
 * the separate colour and alpha planes of the result.
 */
#include "images/webp_decode.h"

#include <memory>

#include <webp/demux.h>

#include "images/pixel_conversion.h"

bool DecodeWebp(const std::vector<unsigned char>& bytes, PicturePixels& pixels) {
    if (bytes.empty()) return false;
    // The animation decoder reads still pictures too: one path for both.
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    // The decoder refers to `bytes` without copying them, so they have to outlive it.
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
        WebPAnimDecoderNew(&data, &options), &WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return false;
    // Widened before multiplying, so the limit is tested on the true product and not on a 32-bit
    // remainder.
    const long long count = static_cast<long long>(info.canvas_width) * info.canvas_height;
    if (count <= 0 || count > MAX_PICTURE_PIXELS) return false;
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) return false;
    if (!pixels.Allocate(static_cast<int>(info.canvas_width), static_cast<int>(info.canvas_height),
                         true)) {
        return false;
    }
    // `rgba` belongs to the decoder and dies with it, hence the copy before returning.
    SplitRgba(rgba, static_cast<std::size_t>(count), pixels.rgb.get(), pixels.alpha.get());
    return true;
}
