#include "preview_process/fonts/font_coverage.h"

#include <map>

namespace {

// Of the 52 letters, this many make a Latin font.
constexpr int LATIN_LETTERS_NEEDED = 40;
constexpr std::size_t SAMPLE_LENGTH = 64;
// A face may map every code point; the walk stops after this many.
constexpr int MOST_CHARACTERS_WALKED = 200000;

bool HasLatinLetters(FT_Face face) {
    int found = 0;
    for (char32_t letter = U'A'; letter <= U'Z'; ++letter) {
        found += FT_Get_Char_Index(face, letter) != 0 ? 1 : 0;
        found += FT_Get_Char_Index(face, letter - U'A' + U'a') != 0 ? 1 : 0;
    }
    return found >= LATIN_LETTERS_NEEDED;
}

// Characters a sample leaves out: Latin and its extensions, spaces, and
// the invisible formatting characters.
bool Drawable(FT_ULong code) {
    return code >= 0x250 && !(code >= 0x2000 && code <= 0x206F) && code != 0x3000 &&
           code != 0xFEFF && !(code >= 0xFFF0 && code <= 0xFFFF);
}

}  // namespace

FontCoverage CoverageOf(FT_Face face) {
    FontCoverage coverage;
    coverage.latin = HasLatinLetters(face);
    if (coverage.latin) return coverage;
    std::map<FT_ULong, int> perBlock;
    FT_UInt index = 0;
    int walked = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index);
         index != 0 && walked < MOST_CHARACTERS_WALKED;
         code = FT_Get_Next_Char(face, code, &index), ++walked) {
        if (Drawable(code)) ++perBlock[code / 128];
    }
    if (perBlock.empty()) return coverage;
    FT_ULong busiest = perBlock.begin()->first;
    for (const auto& [block, count] : perBlock) {
        if (count > perBlock[busiest]) busiest = block;
    }
    walked = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index);
         index != 0 && coverage.sample.size() < SAMPLE_LENGTH && walked < MOST_CHARACTERS_WALKED;
         code = FT_Get_Next_Char(face, code, &index), ++walked) {
        if (code >= busiest * 128 && Drawable(code)) coverage.sample += static_cast<char32_t>(code);
    }
    return coverage;
}
