#pragma once

#include <string>

// Writes a `width` by `height` JPEG of smooth colours and fine detail, as a
// photograph compresses, baseline or progressive, with libjpeg.
void WritePhotoJpeg(const std::string& path, int width, int height, bool progressive);

// libjpeg's own decode of the file at 1/8 scale, the least any thumbnail of it
// costs; milliseconds.
double LibjpegEighthDecodeMs(const std::string& path);
