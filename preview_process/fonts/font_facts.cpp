/*
 * Collects a font's names, counts and variation axes into a FileFacts record. FontFacts fills it
 * from the face already open, then opens further faces of a collection from the same bytes for
 * their names alone. The helpers turn FreeType's names and axis tags into text, which SetFactsText
 * puts into the record.
 */
#include "preview_process/fonts/font_facts.h"

#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <string>

namespace {

// The faces of a collection named in the line; the rest are counted only.
constexpr FT_Long NAMED_FACES = 4;

// FreeType gives the names as ASCII or Latin-1: as UTF-8.
std::string Utf8OfLatin1(const char* text) {
    std::string utf8;
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        // Latin-1 bytes equal their code points, so those from 0x80 up need exactly two UTF-8
        // bytes: 0xE9 becomes 0xC3 0xA9. A null `text` gives an empty string.
        if (byte < 0x80) {
            utf8 += static_cast<char>(byte);
        } else {
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string NameOf(FT_Face face) {
    std::string name = Utf8OfLatin1(face->family_name);
    const std::string style = Utf8OfLatin1(face->style_name);
    if (!style.empty()) name += (name.empty() ? "" : " ") + style;
    return name;
}

std::string AxesOf(FT_Library library, FT_Face face) {
    FT_MM_Var* variations = nullptr;
    if (!FT_HAS_MULTIPLE_MASTERS(face) || FT_Get_MM_Var(face, &variations) != 0) return {};
    std::string axes;
    for (FT_UInt axis = 0; axis < variations->num_axis; ++axis) {
        const FT_ULong tag = variations->axis[axis].tag;
        std::string name;
        // A tag packs four characters, the first in the highest byte: 0x77676874 reads as "wght".
        // Padding spaces fall outside the range below and are dropped.
        for (int shift = 24; shift >= 0; shift -= 8) {
            const char c = static_cast<char>((tag >> shift) & 0xFF);
            if (c >= 0x21 && c <= 0x7E) name += c;  // tags are printable ASCII
        }
        if (!name.empty()) axes += (axes.empty() ? "" : " ") + name;
    }
    // FreeType allocated the description, so it must be freed with the same library.
    FT_Done_MM_Var(library, variations);
    return axes;
}

}  // namespace

FileFacts FontFacts(FT_Library library, FT_Face face, const std::vector<unsigned char>& bytes) {
    FileFacts facts{};
    facts.kind = FACTS_FONT;
    facts.lengthMicroseconds = -1;
    facts.loopStart = facts.loopEnd = -1;
    // Clamped before the cast, as a negative count would turn into a huge unsigned one.
    facts.faces = static_cast<std::uint32_t>(std::max<FT_Long>(1, face->num_faces));
    facts.glyphs = static_cast<std::uint32_t>(std::max<FT_Long>(0, face->num_glyphs));
    std::string names = NameOf(face);
    // Starts at 1 because `face` has already given the first name. A face that cannot be opened
    // ends the list but keeps the names gathered so far.
    for (FT_Long index = 1; index < std::min(face->num_faces, NAMED_FACES); ++index) {
        FT_Face other = nullptr;
        if (FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index,
                               &other) != 0) {
            break;
        }
        names += "\n" + NameOf(other);
        FT_Done_Face(other);
    }
    // Reached only when no further face was opened, since each of those adds at least a line
    // break.
    if (names.empty()) names = "unnamed";
    SetFactsText(facts.names, names);
    SetFactsText(facts.axes, AxesOf(library, face));
    return facts;
}
