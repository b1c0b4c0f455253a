// Any bytes as a downloaded texture, offered to the texture handlers and the
// PNG reader as the preview offers a file: each handler that recognises the bytes reads them,
// and a picture it reads is within the size limits and whole.
#include <cstdint>
#include <vector>

#include <wx/image.h>
#include <wx/mstream.h>

#include "fuzz_support.h"
#include "images/stream_bytes.h"
#include "images/texture_handlers.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool handlersAdded = [] {
        StartFuzzing();
        AddAllImageHandlers();
        return true;
    }();
    (void)handlersAdded;
    std::vector<wxBitmapType> types{wxBITMAP_TYPE_PNG};
    for (int type = BITMAP_TYPE_DDS; type <= BITMAP_TYPE_SVG; ++type) {
        types.push_back(static_cast<wxBitmapType>(type));
    }
    for (const wxBitmapType type : types) {
        wxImageHandler* handler = wxImage::FindHandler(type);
        if (handler == nullptr) Fail("a texture handler is missing");
        wxMemoryInputStream stream(data, size);
        if (!handler->CanRead(stream)) continue;
        wxImage image;
        if (!image.LoadFile(stream, type)) continue;
        const long long pixels = static_cast<long long>(image.GetWidth()) * image.GetHeight();
        if (pixels <= 0 || pixels > MAX_TEXTURE_PIXELS) Fail("a picture beyond the limits");
        // Every pixel and alpha value is there to be read.
        unsigned sum = 0;
        const unsigned char* rgb = image.GetData();
        for (long long i = 0; i < 3 * pixels; ++i) sum += rgb[i];
        if (image.HasAlpha()) {
            for (long long i = 0; i < pixels; ++i) sum += image.GetAlpha()[i];
        }
        if (sum == 0xFFFFFFFFu) std::abort();  // keeps the reads from being optimised away
    }
    return 0;
}
