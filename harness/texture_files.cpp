/*
 * Builds small DDS textures in memory, byte by byte, and saves each with a single write. Both
 * writers first assemble a 32-byte pixel format, have it wrapped into the common header, then
 * append the pixel data in the order a DDS reader expects. The compressed one repeats two
 * ready-made solid blocks over its mip levels, while the cube map stores plain pixels face by
 * face.
 */
#include "harness/texture_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends the value lowest byte first, as DDS stores its numbers, whatever the machine's own byte
// order: 124 becomes 7C 00 00 00.
void Put32(Bytes& bytes, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// The 128-byte header; `pixelFormat` is the 32-byte DDS_PIXELFORMAT.
Bytes Header(int width, int height, std::uint32_t flags, std::uint32_t linearSize,
             const Bytes& pixelFormat, std::uint32_t caps, std::uint32_t caps2,
             std::uint32_t mipLevels = 1) {
    Bytes bytes{'D', 'D', 'S', ' '};
    Put32(bytes, 124);
    Put32(bytes, flags);
    Put32(bytes, height);
    Put32(bytes, width);
    Put32(bytes, linearSize);
    Put32(bytes, 0);  // depth
    Put32(bytes, mipLevels);
    for (int i = 0; i < 11; ++i) Put32(bytes, 0);
    bytes.insert(bytes.end(), pixelFormat.begin(), pixelFormat.end());
    Put32(bytes, caps);
    Put32(bytes, caps2);
    for (int i = 0; i < 3; ++i) Put32(bytes, 0);
    return bytes;
}

constexpr std::uint32_t CAPS_HEIGHT_WIDTH_PIXELFORMAT = 0x1 | 0x2 | 0x4 | 0x1000;
constexpr std::uint32_t CAPS_TEXTURE = 0x1000;

// A BC7 mode 6 block whose texels all take endpoint 0: seven bits a channel
// and one shared low bit.
std::array<unsigned char, 16> SolidBc7Block(Rgba colour) {
    std::array<unsigned char, 16> block{};
    int bit = 0;
    // Fields are packed from the lowest bit of byte 0 upwards and may cross a byte boundary, so
    // the order of the calls is the block's layout. The mode takes bits 0 to 6, the endpoints 56
    // bits more, the shared bits 63 and 64.
    auto put = [&](unsigned value, int count) {
        for (int i = 0; i < count; ++i, ++bit) {
            if ((value >> i) & 1u) block[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
        }
    };
    put(1u << 6, 7);  // mode 6
    for (unsigned channel : {colour.r, colour.g, colour.b, colour.a}) {
        // The lowest bit is dropped here and comes back from the shared bit: 200 is stored as 100
        // and read as 2 * 100 + 1 = 201.
        put(channel >> 1, 7);  // endpoint 0
        put(channel >> 1, 7);  // endpoint 1
    }
    put(1, 1);  // shared bits: 1, so 255 stays 255
    put(1, 1);
    return block;  // indices all 0
}

// The stream is a temporary, closed when the statement ends, so a caller can read the file back at
// once.
void Save(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void WriteBc7Dds(const std::string& path, int width, int height, Rgba top, Rgba bottom,
                 int mipLevels) {
    // Partial blocks count as whole ones: a width of 5 needs 2 blocks. The size given in the
    // header covers the first level only.
    const int blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    Bytes pixelFormat;
    Put32(pixelFormat, 32);
    Put32(pixelFormat, 0x4);  // four-character code
    // This code tells a reader that the five extra values appended after the header come before
    // the blocks.
    pixelFormat.insert(pixelFormat.end(), {'D', 'X', '1', '0'});
    for (int i = 0; i < 5; ++i) Put32(pixelFormat, 0);
    // With mip levels: their count is given, and the texture is complex.
    Bytes bytes = Header(
        width, height, CAPS_HEIGHT_WIDTH_PIXELFORMAT | 0x80000 | (mipLevels > 1 ? 0x20000 : 0),
        static_cast<std::uint32_t>(blocksWide * blocksHigh * 16), pixelFormat,
        CAPS_TEXTURE | (mipLevels > 1 ? 0x400008 : 0), 0, static_cast<std::uint32_t>(mipLevels));
    Put32(bytes, 98);  // DXGI_FORMAT_BC7_UNORM
    Put32(bytes, 3);   // a 2D texture
    Put32(bytes, 0);
    Put32(bytes, 1);  // one array element
    Put32(bytes, 0);
    const auto topBlock = SolidBc7Block(top), bottomBlock = SolidBc7Block(bottom);
    for (int level = 0; level < mipLevels; ++level) {
        // A side never shrinks below 1, and a level smaller than 4 by 4 still fills one whole
        // block.
        const int levelWidth = std::max(1, width >> level),
                  levelHeight = std::max(1, height >> level);
        const int levelBlocksHigh = (levelHeight + 3) / 4;
        for (int row = 0; row < levelBlocksHigh; ++row) {
            // A row of blocks has one colour, chosen by its first pixel row. At height 8 the rows
            // start at 0 and 4, giving top and bottom; at height 4 the only row is top; at height
            // 1, 0 < 0 fails and it is bottom.
            const auto& block = row * 4 < levelHeight / 2 ? topBlock : bottomBlock;
            for (int column = 0; column < (levelWidth + 3) / 4; ++column) {
                bytes.insert(bytes.end(), block.begin(), block.end());
            }
        }
    }
    Save(path, bytes);
}

void WriteCubeMapDds(const std::string& path, int size, Rgba top, Rgba bottom, Rgba others) {
    Bytes pixelFormat;
    Put32(pixelFormat, 32);
    Put32(pixelFormat, 0x40 | 0x1);  // RGB with alpha
    Put32(pixelFormat, 0);
    Put32(pixelFormat, 32);
    for (std::uint32_t mask : {0x00ff0000u, 0x0000ff00u, 0x000000ffu, 0xff000000u}) {
        Put32(pixelFormat, mask);
    }
    // With flag 0x8 the size field holds the bytes of one pixel row, not of the whole picture.
    Bytes bytes = Header(size, size, CAPS_HEIGHT_WIDTH_PIXELFORMAT | 0x8, size * 4, pixelFormat,
                         CAPS_TEXTURE | 0x8, 0x200 | 0xFC00);  // a cube map with all six faces
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < size; ++y) {
            const Rgba colour = face > 0 ? others : y < size / 2 ? top : bottom;
            for (int x = 0; x < size; ++x) {
                // Blue comes first because the masks describe a little-endian number, whose lowest
                // byte is blue.
                bytes.insert(bytes.end(), {colour.b, colour.g, colour.r, colour.a});
            }
        }
    }
    Save(path, bytes);
}
