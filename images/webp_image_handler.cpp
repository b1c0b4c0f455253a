/*
 * Lets wxImage load WebP through its handler interface. The constructor's name, type and MIME type
 * are what wxImage finds the handler by, and DoCanRead recognises a file from its opening bytes.
 * LoadFile then reads the stream into memory, since libwebp's animation decoder needs the whole
 * file at once, and fills the image from the first frame.
 */
#include "images/webp_image_handler.h"

#include <cstring>
#include <memory>

#include <webp/demux.h>

#include "images/pixel_conversion.h"
#include "images/stream_bytes.h"
#include "images/texture_handlers.h"

WebpImageHandler::WebpImageHandler() {
    SetName("WebP file");
    SetExtension("webp");
    SetType(static_cast<wxBitmapType>(BITMAP_TYPE_WEBP));
    SetMimeType("image/webp");
}

bool WebpImageHandler::DoCanRead(wxInputStream& stream) {
    const std::vector<unsigned char> prefix = ReadPrefix(stream, 12);
    // The length is tested first so that a short stream is not compared past its end. Bytes 4 to 7
    // hold the RIFF size, which varies, and are skipped.
    return prefix.size() == 12 && std::memcmp(prefix.data(), "RIFF", 4) == 0 &&
           std::memcmp(prefix.data() + 8, "WEBP", 4) == 0;
}

bool WebpImageHandler::LoadFile(wxImage* image, wxInputStream& stream, bool, int) {
    const std::vector<unsigned char> bytes = ReadWholeStream(stream, MAX_TEXTURE_FILE_BYTES);
    if (bytes.empty()) return false;
    // The animation decoder reads still pictures too: one path for both.
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return false;
    options.color_mode = MODE_RGBA;
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> decoder(
        WebPAnimDecoderNew(&data, &options), &WebPAnimDecoderDelete);
    WebPAnimInfo info;
    if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info)) return false;
    // The 64-bit product keeps a huge canvas from wrapping round to a small count that would pass
    // the limit.
    const long long pixels = static_cast<long long>(info.canvas_width) * info.canvas_height;
    if (pixels <= 0 || pixels > MAX_TEXTURE_PIXELS) return false;
    uint8_t* rgba = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &rgba, &timestamp)) return false;

    const int width = static_cast<int>(info.canvas_width);
    const int height = static_cast<int>(info.canvas_height);
    // Not cleared, because SplitRgba overwrites each pixel.
    image->Create(width, height, false);
    // Allocates the alpha plane; without it GetAlpha would return null below.
    image->SetAlpha();
    SplitRgba(rgba, static_cast<std::size_t>(pixels), image->GetData(), image->GetAlpha());
    return true;
}
