/*
 * Decodes a JPEG from memory to RGB with libjpeg, letting the library shrink it while decoding.
 * DecodeJpegThumbnail owns the decompressor and the error state and sets the jump target; Decode
 * makes the library's calls in the order it requires, from source and header through settings to
 * rows. An error raised in Decode jumps back to the outer function, which then destroys the
 * decompressor and empties the picture, as it does after a plain failure.
 */
#include "preview_process/pictures/jpeg_thumbnail.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace {

// The manager must stay first: the library knows only its address, which LeaveDecode casts back to
// the whole struct.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// The library requires that this handler not return; its default one would end the process.
[[noreturn]] void LeaveDecode(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorExit*>(info->err)->jump, 1);
}

void Quiet(j_common_ptr, int) {}

// The numerator of the smallest scale n/8 whose result covers the wanted size.
unsigned ScaleFor(unsigned imageWidth, unsigned imageHeight, int width, int height) {
    // For 4000 by 3000 and a wanted 768 by 576, 1/8 gives 500 by 375, too small, and 2/8 gives
    // 1000 by 750, so 2 is returned. An image too small at every step is decoded at full size,
    // never enlarged.
    for (unsigned eighths = 1; eighths < 8; ++eighths) {
        if (imageWidth * eighths / 8 >= static_cast<unsigned>(width) &&
            imageHeight * eighths / 8 >= static_cast<unsigned>(height)) {
            return eighths;
        }
    }
    return 8;
}

// Kept apart from anything with a destructor: the library leaves errors by
// longjmp, which must not skip one.
bool Decode(const std::vector<unsigned char>& bytes, int width, int height, PicturePixels& pixels,
            const StopRequest& stop, jpeg_decompress_struct& info) {
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    // libjpeg does not convert these colour spaces to RGB.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) return false;
    if (static_cast<long long>(info.image_width) * info.image_height > MAX_PICTURE_PIXELS) {
        return false;
    }
    info.out_color_space = JCS_RGB;
    info.scale_num = ScaleFor(info.image_width, info.image_height, width, height);
    info.scale_denom = 8;
    info.dct_method = JDCT_ISLOW;
    if (!jpeg_start_decompress(&info)) return false;
    // The output size is settled only once decompression has started, so the picture is allocated
    // here.
    if (info.output_components != 3 ||
        !pixels.Allocate(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                         false)) {
        return false;
    }
    const std::size_t rowBytes = 3 * static_cast<std::size_t>(info.output_width);
    while (info.output_scanline < info.output_height) {
        if (stop && stop()) return false;
        JSAMPROW row = pixels.rgb.get() + rowBytes * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&info);
    return true;
}

}  // namespace

bool DecodeJpegThumbnail(const std::vector<unsigned char>& bytes, int width, int height,
                         PicturePixels& pixels, const StopRequest& stop) {
    if (bytes.empty() || width <= 0 || height <= 0) return false;
    jpeg_decompress_struct info;
    ErrorExit errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = LeaveDecode;
    errors.manager.emit_message = Quiet;
    jpeg_create_decompress(&info);
    // Volatile because a plain local changed after setjmp has no defined value once longjmp
    // returns.
    volatile bool decoded = false;
    if (setjmp(errors.jump) == 0) {
        decoded = Decode(bytes, width, height, pixels, stop, info);
    }
    jpeg_destroy_decompress(&info);
    if (!decoded) pixels = PicturePixels();
    return decoded;
}
