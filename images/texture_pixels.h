#pragma once

#include <cstdint>
#include <vector>

// A decoded picture in the toolkit's layout: rows of RGB bytes, and one alpha
// byte a pixel when the picture has alpha.
struct TexturePixels {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> alpha;
};

// What the texture reader writes to its standard output: this header, the RGB
// bytes, then the alpha bytes if there are any.
struct TexturePixelsHeader {
    char magic[8];
    std::int32_t width;
    std::int32_t height;
    std::int32_t hasAlpha;
};
constexpr char TEXTURE_PIXELS_MAGIC[8] = {'B', 'M', 'T', 'E', 'X', 'P', 'X', '1'};
