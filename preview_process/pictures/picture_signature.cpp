/*
 * Tells from a file's first bytes whether they can be of a given format. HasSignatureOf tests one
 * format, through a small helper where a fixed magic is not enough, and SniffPictureFormat runs it
 * over a list to find a format nobody has named. The tests differ in strength: some formats have a
 * long magic, TGA only plausible header fields, and several model formats accept any bytes at all.
 * A match means that a decoder may try, not that the file is whole.
 */
#include "preview_process/pictures/picture_signature.h"

#include <string_view>

#include "preview_process/pictures/header_bytes.h"

namespace {

// The offset of the first byte that is not whitespace, from `from` on.
std::size_t SkipWhitespace(const unsigned char* bytes, std::size_t size, std::size_t from) {
    while (from < size && IsAsciiWhitespace(bytes[from])) ++from;
    // Gives `size` when nothing but whitespace is left; the callers' Matches then fails its bounds
    // check.
    return from;
}

// TGA has no magic at its start, so several fields must be plausible together: the image type, the
// depth, a width and height above 0, and a colour map length of 0 where no map is declared.
bool IsTga(const HeaderBytes& header) {
    // These 18 bytes cover the reads below, which are therefore not checked one by one.
    if (!header.Has(0, 18)) return false;
    const unsigned colourMapType = *header.U8(1);
    const unsigned imageType = *header.U8(2);
    const unsigned colourMapLength = *header.Le16(5);
    const unsigned depth = *header.U8(16);
    const bool knownImageType = imageType == 1 || imageType == 2 || imageType == 3 ||
                                imageType == 9 || imageType == 10 || imageType == 11;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    return colourMapType <= 1 && knownImageType && *header.Le16(12) != 0 && *header.Le16(14) != 0 &&
           knownDepth && (colourMapType == 1 || colourMapLength == 0);
}

bool IsPcx(const HeaderBytes& header) {
    const auto version = header.U8(1);
    // An empty optional equals no value, so a header cut short fails these comparisons without a
    // check of its own.
    return header.U8(0) == 0x0Au && version &&
           (*version == 0 || (*version >= 2 && *version <= 5)) && header.U8(2) == 1u;
}

bool IsPnm(const HeaderBytes& header) {
    const auto kind = header.U8(1);
    const auto separator = header.U8(2);
    // The whitespace matters, as "P" and a digit alone would also match ordinary text: "P6" and a
    // newline passes, "P3D" does not.
    return header.Matches(0, "P") && kind && *kind >= '1' && *kind <= '6' && separator &&
           IsAsciiWhitespace(static_cast<unsigned char>(*separator));
}

// An icon or cursor directory: reserved zero, the type, and at least one entry.
bool IsIconDirectory(const HeaderBytes& header, unsigned type) {
    const auto count = header.Le16(4);
    // Icons and cursors differ only in the type number, so the caller passes the one it wants.
    return header.Le16(0) == 0u && header.Le16(2) == type && count && *count != 0;
}

bool IsRiffOf(const HeaderBytes& header, std::string_view kind) {
    // Bytes 4 to 7 hold the RIFF's size, which is not compared; the kind follows at 8.
    return header.Matches(0, "RIFF") && header.Matches(8, kind);
}

bool IsXpm(const unsigned char* bytes, std::size_t size) {
    const std::size_t start = SkipWhitespace(bytes, size, 0);
    return HeaderBytes(bytes, size).Matches(start, "/* XPM */");
}

// SVG has no magic: an XML document (maybe after a byte order mark) that
// names its svg element early.
bool ContainsNul(const HeaderBytes& header) {
    for (std::size_t i = 0; i < header.Size(); ++i) {
        if (header.Data()[i] == 0) return true;
    }
    return false;
}

// Two things must hold: the first character after a mark and whitespace is "<", and "<svg" comes
// within the first 4096 bytes. An XML declaration or a comment may stand before the element, but
// one that pushes it past that limit makes the file no SVG.
bool IsSvg(const unsigned char* bytes, std::size_t size) {
    const HeaderBytes header(bytes, size);
    const std::size_t afterMark = header.Matches(0, "\xEF\xBB\xBF") ? 3 : 0;
    if (!header.Matches(SkipWhitespace(bytes, size, afterMark), "<")) return false;
    const std::string_view text(reinterpret_cast<const char*>(bytes), size < 4096 ? size : 4096);
    return text.find("<svg") != std::string_view::npos;
}

// The sfnt versions of TrueType (two of them), OpenType with CFF outlines
// and collections, and the WOFF wrappings. Files are named .ttf and .otf
// whatever their outlines, so every font format is one.
bool IsFont(const HeaderBytes& header) {
    // The first tag is given its length because it contains NULs, at which a plain literal would
    // end. TIFF's two signatures in HasSignatureOf need the same.
    for (const std::string_view tag :
         {std::string_view("\0\1\0\0", 4), std::string_view("true"), std::string_view("OTTO"),
          std::string_view("ttcf"), std::string_view("wOFF"), std::string_view("wOF2")}) {
        if (header.Matches(0, tag)) return true;
    }
    return false;
}

}  // namespace

bool HasSignatureOf(PictureFormat format, const unsigned char* bytes, std::size_t size) {
    const HeaderBytes header(bytes, size);
    switch (format) {
        case PictureFormat::PNG:
            return header.Matches(0, "\x89PNG\r\n\x1A\n");
        case PictureFormat::JPEG:
            return header.Matches(0, "\xFF\xD8\xFF");
        case PictureFormat::GIF:
            return header.Matches(0, "GIF87a") || header.Matches(0, "GIF89a");
        case PictureFormat::BMP:
            return header.Matches(0, "BM");
        case PictureFormat::TIFF:
            return header.Matches(0, std::string_view("II*\0", 4)) ||
                   header.Matches(0, std::string_view("MM\0*", 4));
        case PictureFormat::TGA:
            return IsTga(header);
        case PictureFormat::PCX:
            return IsPcx(header);
        case PictureFormat::PNM:
            return IsPnm(header);
        case PictureFormat::ICO:
            return IsIconDirectory(header, 1);
        case PictureFormat::CUR:
            return IsIconDirectory(header, 2);
        case PictureFormat::ANI:
            return IsRiffOf(header, "ACON");
        case PictureFormat::IFF:
            return header.Matches(0, "FORM") &&
                   (header.Matches(8, "ILBM") || header.Matches(8, "PBM "));
        case PictureFormat::XPM:
            return IsXpm(bytes, size);
        case PictureFormat::WEBP:
            return IsRiffOf(header, "WEBP");
        case PictureFormat::SVG:
            return IsSvg(bytes, size);
        case PictureFormat::DDS:
            return header.Matches(0, "DDS ");
        case PictureFormat::PSD: {
            // The version is big-endian, like the rest of a PSD's header.
            const auto version = header.Be16(4);
            return header.Matches(0, "8BPS") && version && (*version == 1 || *version == 2);
        }
        case PictureFormat::EXR:
            return header.Matches(0, "\x76\x2F\x31\x01");
        case PictureFormat::HDR:
            return header.Matches(0, "#?RADIANCE") || header.Matches(0, "#?RGBE");
        case PictureFormat::FONT:
            return IsFont(header);
        case PictureFormat::GLB:
            return header.Matches(0, "glTF");
        // The text test is weak: any bytes without a NUL in the first 256 pass, so it only serves
        // when the format is already believed to be FBX. The size is tested because an empty file
        // has no NUL either.
        case PictureFormat::FBX:
            // Binary, or text (which has no NUL in its first bytes).
            return header.Matches(0, "Kaydara FBX Binary") ||
                   (size > 0 && !ContainsNul(header.Slice(0, 256)));
        case PictureFormat::BLEND:
            return header.Matches(0, "BLENDER") || header.Matches(0, "\x1F\x8B");  // or gzipped
        case PictureFormat::THREE_DS:
            // These bytes are the letters "MM", with which a big-endian TIFF begins as well, so
            // this too only confirms a format chosen by other means.
            return header.Le16(0) == 0x4D4Du;
        case PictureFormat::PLY:
            return header.Matches(0, "ply");
        case PictureFormat::DIRECTX:
            return header.Matches(0, "xof ");
        case PictureFormat::B3D:
            return header.Matches(0, "BB3D");
        case PictureFormat::MD2:
            return header.Matches(0, "IDP2");
        case PictureFormat::MD3:
            return header.Matches(0, "IDP3");
        case PictureFormat::LWO:
            // FORM is shared with the IFF pictures, and the kind at 8 tells them apart. Three
            // letters are compared, so both "LWOB" and "LWO2" pass.
            return header.Matches(0, "FORM") && header.Matches(8, "LWO");
        case PictureFormat::OBJ:
        case PictureFormat::GLTF:
        case PictureFormat::COLLADA:
        case PictureFormat::STL:
        case PictureFormat::MD5_MESH:
        case PictureFormat::OTHER_MODEL:
            // No signature is tested for these: any file that is not empty passes, and it is left
            // to the decoder to refuse it.
            return size > 0;
        case PictureFormat::SOUND:
        case PictureFormat::VIDEO:
        case PictureFormat::NONE:
            // Sounds and videos never match, so DecodePicture refuses them at its signature check.
            return false;
    }
    return false;
}

PictureFormat SniffPictureFormat(const unsigned char* bytes, std::size_t size) {
    // TGA, the fonts and the models are not tried. Formats such as OBJ match any bytes that are
    // not empty, so in this list they would claim whatever the earlier entries did not.
    static constexpr PictureFormat WITH_MAGIC[] = {
        PictureFormat::PNG,  PictureFormat::JPEG, PictureFormat::GIF, PictureFormat::BMP,
        PictureFormat::TIFF, PictureFormat::PCX,  PictureFormat::PNM, PictureFormat::ICO,
        PictureFormat::CUR,  PictureFormat::ANI,  PictureFormat::IFF, PictureFormat::XPM,
        PictureFormat::WEBP, PictureFormat::SVG,  PictureFormat::DDS, PictureFormat::PSD,
        PictureFormat::EXR,  PictureFormat::HDR,
    };
    // The first match wins, so a format with a loose test belongs after those it could be mistaken
    // for. Empty input matches none and gives NONE.
    for (const PictureFormat format : WITH_MAGIC) {
        if (HasSignatureOf(format, bytes, size)) return format;
    }
    return PictureFormat::NONE;
}
