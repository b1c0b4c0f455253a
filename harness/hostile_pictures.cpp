/*
 * Assembles TIFF, PNG and SVG files in memory and writes each with a single WriteFile call. The
 * TIFF and PNG builders share zlib compression through Deflated but differ in byte order, hence
 * the two append helpers. PngDeclaring serves both the bare PNG and the one embedded in an SVG.
 * Widths and heights are used as given, so callers must pass positive ones.
 */
#include "harness/hostile_pictures.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

#include <glib.h>

#include "harness/temp_folder.h"

namespace {

// Writes the low byte first: 258 with size 2 becomes 02 01.
void AppendLittle(std::string& bytes, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void AppendBig(std::string& bytes, std::uint32_t value) {
    for (int i = 3; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Deflated(const std::string& raw) {
    // `size` goes in as the buffer's capacity and comes back as the compressed length, which is
    // why the result is cut to it.
    uLongf size = compressBound(raw.size());
    std::vector<Bytef> out(size);
    compress2(out.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
    return std::string(reinterpret_cast<const char*>(out.data()), size);
}

std::string PngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    AppendBig(chunk, static_cast<std::uint32_t>(data.size()));
    // The checksum covers type and data but not the length field, so these two are joined first.
    const std::string typed = type + data;
    chunk += typed;
    AppendBig(chunk, static_cast<std::uint32_t>(
                         crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
    return chunk;
}

std::string PngDeclaring(int width, int height) {
    std::string header;
    AppendBig(header, static_cast<std::uint32_t>(width));
    AppendBig(header, static_cast<std::uint32_t>(height));
    // The explicit length keeps the zero bytes, which would otherwise end the literal early.
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB, no interlace
    // Four rows, each a filter byte and its pixels: enough for a decoder to
    // have made room for the whole picture.
    const std::string rows(4 * (1 + 3 * static_cast<std::size_t>(width)), '\0');
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) +
           PngChunk("IDAT", Deflated(rows)) + PngChunk("IEND", "");
}

// One TIFF directory entry: tag, type (3 short, 4 long), count, value.
void AppendEntry(std::string& bytes, int tag, int type, std::uint32_t count, std::uint32_t value) {
    AppendLittle(bytes, static_cast<std::uint32_t>(tag), 2);
    AppendLittle(bytes, static_cast<std::uint32_t>(type), 2);
    AppendLittle(bytes, count, 4);
    AppendLittle(bytes, value, 4);
}

}  // namespace

// The file is laid out as header, directory, strip offsets, strip sizes, then the one compressed
// strip. For a height of 40 there are (40 + 15) / 16 = 3 strips; the directory takes 2 + 120 + 4
// bytes from 8, so offsets start at 134, sizes at 146 and pixel data at 158.
void WriteDeflateTiff(const std::string& path, int width, int height) {
    const int rowsPerStrip = 16;
    const std::uint32_t strips =
        static_cast<std::uint32_t>((height + rowsPerStrip - 1) / rowsPerStrip);
    // The strip always holds 16 full rows, even where the last one stands for fewer.
    const std::string strip = Deflated(
        std::string(static_cast<std::size_t>(rowsPerStrip) * 3 * width, static_cast<char>(0xFF)));
    // Must equal the number of AppendEntry calls below, as every later position is computed from
    // it. The entries also have to stay in ascending tag order, as TIFF demands.
    const int entries = 10;
    const std::uint32_t directory = 8;
    const std::uint32_t offsets = directory + 2 + 12 * entries + 4;
    const std::uint32_t counts = offsets + 4 * strips;
    const std::uint32_t data = counts + 4 * strips;
    std::string bytes = "II*";
    bytes += '\0';
    AppendLittle(bytes, directory, 4);
    AppendLittle(bytes, entries, 2);
    AppendEntry(bytes, 256, 4, 1, static_cast<std::uint32_t>(width));   // ImageWidth
    AppendEntry(bytes, 257, 4, 1, static_cast<std::uint32_t>(height));  // ImageLength
    AppendEntry(bytes, 258, 3, 1, 8);                                   // BitsPerSample
    AppendEntry(bytes, 259, 3, 1, 8);                                   // Compression: deflate
    AppendEntry(bytes, 262, 3, 1, 2);                                   // RGB
    AppendEntry(bytes, 273, 4, strips, offsets);                        // StripOffsets
    AppendEntry(bytes, 277, 3, 1, 3);                                   // SamplesPerPixel
    AppendEntry(bytes, 278, 4, 1, rowsPerStrip);                        // RowsPerStrip
    AppendEntry(bytes, 279, 4, strips, counts);                         // StripByteCounts
    AppendEntry(bytes, 284, 3, 1, 1);                                   // PlanarConfiguration
    AppendLittle(bytes, 0, 4);                                          // no next directory
    for (std::uint32_t i = 0; i < strips; ++i) AppendLittle(bytes, data, 4);
    for (std::uint32_t i = 0; i < strips; ++i) {
        AppendLittle(bytes, static_cast<std::uint32_t>(strip.size()), 4);
    }
    WriteFile(path, bytes + strip);
}

void WritePngDeclaring(const std::string& path, int width, int height) {
    WriteFile(path, PngDeclaring(width, height));
}

void WriteSvgEmbeddingPng(const std::string& path, int width, int height) {
    const std::string png = PngDeclaring(width, height);
    // GLib allocates the encoded text, so it is released with g_free once the file is written.
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png.data()), png.size());
    WriteFile(path,
              "<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"64\" height=\"64\">"
              "<image width=\"64\" height=\"64\" xlink:href=\"data:image/png;base64," +
                  std::string(encoded) + "\"/></svg>\n");
    g_free(encoded);
}

void WriteBlurredSvg(const std::string& path, int layers) {
    std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4096\" height=\"4096\">"
        "<filter id=\"b\" x=\"-1\" y=\"-1\" width=\"3\" height=\"3\">"
        "<feGaussianBlur stdDeviation=\"400\"/></filter>";
    // Each layer is shifted by 10 units and alternates blue and red. The filter region is three
    // times the shape's size each way, 12000 by 12000 units for a 4000 unit square.
    for (int i = 0; i < layers; ++i) {
        svg += "<rect x=\"" + std::to_string(i * 10) + "\" y=\"" + std::to_string(i * 10) +
               "\" width=\"4000\" height=\"4000\" fill=\"#" + (i % 2 ? "ff0000" : "0000ff") +
               "\" filter=\"url(#b)\"/>";
    }
    WriteFile(path, svg + "</svg>\n");
}
