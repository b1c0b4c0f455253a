#pragma once

#include <cstdint>
#include <string>

// DDS textures of the tests' own making, for what ImageMagick does not write.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A BC7 texture (DX10 header) with `mipLevels` levels, each the top half
// `top`, the bottom half `bottom`. Every block is solid (mode 6, all
// indices 0), so a colour channel comes out as its value with the lowest bit
// set from the block's shared bit: 255 stays 255, 0 becomes 1.
void WriteBc7Dds(const std::string& path, int width, int height, Rgba top, Rgba bottom,
                 int mipLevels = 1);

// An uncompressed cube map: the first face (+X) `top` above `bottom`, the
// other five faces `others`.
void WriteCubeMapDds(const std::string& path, int size, Rgba top, Rgba bottom, Rgba others);
