#pragma once

#include <string>

// Pictures that cost whoever decodes them far more than their size: what the
// preview process must refuse or be ended on, while the window stays free.

// A deflate-compressed TIFF of `width` by `height` white pixels in a few
// kilobytes: every strip points at the same compressed rows.
void WriteDeflateTiff(const std::string& path, int width, int height);
// A PNG whose header declares `width` by `height`, followed by a few rows.
void WritePngDeclaring(const std::string& path, int width, int height);
// An SVG that holds such a PNG as a "data:" URL.
void WriteSvgEmbeddingPng(const std::string& path, int width, int height);
// An SVG of `layers` stacked, heavily blurred rectangles at 4096 by 4096:
// minutes of filtering in a few kilobytes.
void WriteBlurredSvg(const std::string& path, int layers);
