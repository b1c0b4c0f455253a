#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

// What a font can show: whether it has the Latin letters, and else a sample
// of the script it covers most: its characters in order from the block of
// 128 code points that holds the most of them (for a symbol font, its first
// symbols). The sample is empty when the font maps no such character.
struct FontCoverage {
    bool latin = false;
    std::u32string sample;
};

FontCoverage CoverageOf(FT_Face face);
