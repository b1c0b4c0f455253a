#pragma once

#include <functional>
#include <string>
#include <vector>

#include "images/texture_pixels.h"

// Reads a file's bytes through OpenImageIO's reader `format` ("dds", "psd",
// "openexr", "hdr"): the first picture of the file at its largest size (the
// first mip level; the first face of a cube map; the merged picture of a
// layered file). Floating-point pictures are shown through the sRGB curve
// (LinearToSrgb8); alpha is kept, straight. False when it is no such picture,
// or larger than MAX_TEXTURE_PIXELS.
//
// The library's readers have crashed on hostile files, so the program runs
// this only in the texture reader, a process of its own.
// `stop` is asked between bands of rows; when it holds, the decode ends
// early with false.
bool DecodeWithOiio(const std::string& format, const std::vector<unsigned char>& bytes,
                    TexturePixels& pixels, const std::function<bool()>& stop);
