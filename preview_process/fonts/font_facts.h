#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "preview_shared/file_facts.h"

// What a font file holds, from its tables: each face's family and style
// (the first few of a collection, whose faces are counted), the glyphs of
// `face` (the first) and the tags of its variable axes.
FileFacts FontFacts(FT_Library library, FT_Face face, const std::vector<unsigned char>& bytes);
