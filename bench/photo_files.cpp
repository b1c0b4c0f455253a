/*
 * Writes a synthetic JPEG and times a reduced decode of one, both through libjpeg's row by row
 * interface. The two functions share no state, but each depends on libjpeg's order of calls: error
 * handler, create, source or destination, parameters, start, rows, finish, destroy.
 */
#include "photo_files.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <vector>

#include <jpeglib.h>

void WritePhotoJpeg(const std::string& path, int width, int height, bool progressive) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return;
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // Set before the create call, which may already report an error. The standard handler ends the
    // process on a fatal one.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the colour space set above, and they would overwrite the quality and
    // progression if called after those.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(3 * static_cast<size_t>(width));
    unsigned seed = 12345;
    while (info.next_scanline < info.image_height) {
        const int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245 + 12345;
            // Takes bits 16 to 20, as the low bits of such a generator repeat quickly, and gives
            // -16 to 15. The fixed seed makes the same picture for the same size.
            const int noise = static_cast<int>((seed >> 16) & 31) - 16;
            // Values outside 0 to 255 wrap round instead of being clamped: -16 becomes 240.
            row[3 * x] = static_cast<unsigned char>((x * 255 / width + noise) & 0xFF);
            row[3 * x + 1] = static_cast<unsigned char>((y * 255 / height + noise) & 0xFF);
            row[3 * x + 2] = static_cast<unsigned char>(((x + y) % 256 + noise) & 0xFF);
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    // Writes out what is still buffered, so the file has to stay open until after it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
}

double LibjpegEighthDecodeMs(const std::string& path) {
    // Reading the file from disk is part of the measured time.
    const auto start = std::chrono::steady_clock::now();
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(static_cast<size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // Has to stand between reading the header, which resets the scale, and the start, which works
    // out the output size from it: 4000 by 3000 becomes 500 by 375.
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    std::vector<unsigned char> row(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height) {
        // Each row overwrites the one before; only the time is wanted.
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}
