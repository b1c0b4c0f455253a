#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

// Memory that holds pictures' pixels in place of malloc's: a memory file
// shared between the processes. It lasts while any picture made of it does.
class PixelMemory {
  public:
    virtual ~PixelMemory() = default;
};

// A decoded picture in the toolkit's layout: rows of RGB bytes, and one alpha
// byte a pixel when the picture has alpha. The bytes are malloc's, so that
// the toolkit's image can take them over without a copy, unless `memory`
// holds them.
struct PicturePixels {
    struct Free {
        Free() : fromMalloc(true) {}
        explicit Free(bool malloced) : fromMalloc(malloced) {}
        void operator()(unsigned char* bytes) const {
            if (fromMalloc) std::free(bytes);
        }
        bool fromMalloc;
    };
    using Bytes = std::unique_ptr<unsigned char, Free>;

    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    Bytes rgb;
    Bytes alpha;
    std::shared_ptr<PixelMemory> memory;  // none when the bytes are malloc's

    // Makes room for a picture of this size, from the pixel source when one
    // is set (SetPixelSource); false, leaving the picture empty, when the
    // size is not positive or beyond the limits, or the memory is not there.
    bool Allocate(int pictureWidth, int pictureHeight, bool withAlpha);
    std::size_t PixelCount() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
};

// Room for one picture's pixels, the RGB bytes and then the alpha bytes,
// in memory that `memory` holds.
struct PixelRoom {
    unsigned char* bytes = nullptr;
    std::shared_ptr<PixelMemory> memory;
};
// Where Allocate takes its memory from instead of malloc; no room when it
// has none.
using PixelSource = PixelRoom (*)(int width, int height, bool withAlpha);
void SetPixelSource(PixelSource source);

// What the preview process writes into the memory file of its answer: this
// header, the RGB bytes, then the alpha bytes if there are any.
struct PicturePixelsHeader {
    char magic[8];
    std::int32_t width;
    std::int32_t height;
    std::int32_t hasAlpha;
};
constexpr char PICTURE_PIXELS_MAGIC[8] = {'B', 'M', 'P', 'I', 'X', 'E', 'L', '2'};

// Files larger than this are no picture the preview shows (1 GiB).
constexpr std::size_t MAX_PICTURE_FILE_BYTES = std::size_t(1) << 30;
// Pictures with more pixels than this are not decoded (16384 by 16384):
// a hostile header must not make the decoder claim the machine's memory.
constexpr long long MAX_PICTURE_PIXELS = 16384LL * 16384LL;
// Nor with a side longer than this: a picture one pixel high and millions
// wide is a lie, not a texture.
constexpr int MAX_PICTURE_SIDE = 1 << 16;
