/*
 * Decides which format a file has, from its extension, its first bytes or both.
 * PictureFormatOfExtension looks a name up in two tables, and HasSignatureOf then tests the bytes
 * against that one format. SniffPictureFormat is for bytes without a name and runs the same test
 * over a list of formats until one fits. A new format therefore needs a table entry and a case in
 * HasSignatureOf, a model also one in ModelExtension, and a place in the sniffing list only if its
 * signature is distinctive enough.
 */
#include "images/picture_format.h"

#include <string_view>
#include <unordered_map>

#include "images/header_bytes.h"

namespace {

// The offset of the first byte that is not whitespace, from `from` on.
std::size_t SkipWhitespace(const unsigned char* bytes, std::size_t size, std::size_t from) {
    while (from < size && IsAsciiWhitespace(bytes[from])) ++from;
    // Equals `size` when nothing but whitespace is left, so callers must still check that
    // something is there.
    return from;
}

// Without magic bytes to go by, several header fields must be plausible together; one alone would
// let too many other files through.
bool IsTga(const HeaderBytes& header) {
    // This check must stay first: the fields below are dereferenced without a test of their own,
    // and all of them lie within these 18 bytes.
    if (!header.Has(0, 18)) return false;
    const unsigned colourMapType = *header.U8(1);
    const unsigned imageType = *header.U8(2);
    const unsigned colourMapLength = *header.Le16(5);
    const unsigned depth = *header.U8(16);
    // Types 1, 2 and 3 are colour-mapped, true-colour and grey pictures; 9, 10 and 11 are the same
    // with run-length packing.
    const bool knownImageType = imageType == 1 || imageType == 2 || imageType == 3 ||
                                imageType == 9 || imageType == 10 || imageType == 11;
    const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
    // Width and height must not be zero. A header that says it has no colour map but gives one a
    // length contradicts itself: map type 0 with length 256 is refused.
    return colourMapType <= 1 && knownImageType && *header.Le16(12) != 0 && *header.Le16(14) != 0 &&
           knownDepth && (colourMapType == 1 || colourMapLength == 0);
}

bool IsPcx(const HeaderBytes& header) {
    const auto version = header.U8(1);
    // The version may be 0 or 2 to 5, so 1 is refused, and the third byte must be 1, for
    // run-length encoding. A missing byte compares unequal to any value, so short input fails.
    return header.U8(0) == 0x0Au && version &&
           (*version == 0 || (*version >= 2 && *version <= 5)) && header.U8(2) == 1u;
}

bool IsPnm(const HeaderBytes& header) {
    const auto kind = header.U8(1);
    const auto separator = header.U8(2);
    // P1 to P6 are the text and binary kinds of bitmap, greymap and pixmap. The whitespace after
    // the digit is required, so "P3\n" passes and text that merely starts with "P3x" does not.
    return header.Matches(0, "P") && kind && *kind >= '1' && *kind <= '6' && separator &&
           IsAsciiWhitespace(static_cast<unsigned char>(*separator));
}

// An icon or cursor directory: reserved zero, the type, and at least one entry.
bool IsIconDirectory(const HeaderBytes& header, unsigned type) {
    const auto count = header.Le16(4);
    // The bytes 00 00 01 00 02 00 are a directory of type 1, an icon, with two entries; type 2 in
    // the same place makes it a cursor.
    return header.Le16(0) == 0u && header.Le16(2) == type && count && *count != 0;
}

bool IsRiffOf(const HeaderBytes& header, std::string_view kind) {
    // The kind stands at offset 8 because the four bytes after "RIFF" hold the length, which
    // differs from file to file.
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

bool IsSvg(const unsigned char* bytes, std::size_t size) {
    const HeaderBytes header(bytes, size);
    const std::size_t afterMark = header.Matches(0, "\xEF\xBB\xBF") ? 3 : 0;
    // Rejects most other files before the search below. The byte order mark is skipped first, as
    // it is not whitespace and would hide the "<".
    if (!header.Matches(SkipWhitespace(bytes, size, afterMark), "<")) return false;
    // Only the first 4096 bytes are searched, so a document whose svg element comes after a longer
    // prologue is not recognised. The view carries its length, as the bytes need not end in a NUL.
    const std::string_view text(reinterpret_cast<const char*>(bytes), size < 4096 ? size : 4096);
    return text.find("<svg") != std::string_view::npos;
}

// The sfnt versions of TrueType (two of them), OpenType with CFF outlines
// and collections, and the WOFF wrappings. Files are named .ttf and .otf
// whatever their outlines, so every font format is one.
bool IsFont(const HeaderBytes& header) {
    // The first tag needs its length spelled out: built from the literal alone, the view would end
    // at the leading NUL and be empty.
    for (const std::string_view tag :
         {std::string_view("\0\1\0\0", 4), std::string_view("true"), std::string_view("OTTO"),
          std::string_view("ttcf"), std::string_view("wOFF"), std::string_view("wOF2")}) {
        if (header.Matches(0, tag)) return true;
    }
    return false;
}

}  // namespace

// The lookup is exact, so the caller must lower the case and drop the period: "png" is found,
// "PNG" and ".png" give None. Both tables are built on the first call and kept.
PictureFormat PictureFormatOfExtension(const std::string& extension) {
    static const std::unordered_map<std::string, PictureFormat> formats = {
        {"png", PictureFormat::Png},     {"jpg", PictureFormat::Jpeg},
        {"jpeg", PictureFormat::Jpeg},   {"jpe", PictureFormat::Jpeg},
        {"jfif", PictureFormat::Jpeg},   {"gif", PictureFormat::Gif},
        {"bmp", PictureFormat::Bmp},     {"dib", PictureFormat::Bmp},
        {"tif", PictureFormat::Tiff},    {"tiff", PictureFormat::Tiff},
        {"tga", PictureFormat::Tga},     {"tpic", PictureFormat::Tga},
        {"icb", PictureFormat::Tga},     {"vda", PictureFormat::Tga},
        {"vst", PictureFormat::Tga},     {"pcx", PictureFormat::Pcx},
        {"pnm", PictureFormat::Pnm},     {"pbm", PictureFormat::Pnm},
        {"pgm", PictureFormat::Pnm},     {"ppm", PictureFormat::Pnm},
        {"ico", PictureFormat::Ico},     {"cur", PictureFormat::Cur},
        {"ani", PictureFormat::Ani},     {"iff", PictureFormat::Iff},
        {"lbm", PictureFormat::Iff},     {"ilbm", PictureFormat::Iff},
        {"xpm", PictureFormat::Xpm},     {"webp", PictureFormat::WebP},
        {"svg", PictureFormat::Svg},     {"dds", PictureFormat::Dds},
        {"psd", PictureFormat::Psd},     {"psb", PictureFormat::Psd},
        {"exr", PictureFormat::Exr},     {"hdr", PictureFormat::Hdr},
        {"ttf", PictureFormat::Font},    {"otf", PictureFormat::Font},
        {"woff", PictureFormat::Font},   {"woff2", PictureFormat::Font},
        {"obj", PictureFormat::Obj},     {"gltf", PictureFormat::Gltf},
        {"glb", PictureFormat::Glb},     {"fbx", PictureFormat::Fbx},
        {"dae", PictureFormat::Collada}, {"3ds", PictureFormat::ThreeDs},
        {"blend", PictureFormat::Blend}, {"ply", PictureFormat::Ply},
        {"stl", PictureFormat::Stl},     {"x", PictureFormat::DirectX},
        {"b3d", PictureFormat::B3d},     {"md2", PictureFormat::Md2},
        {"md3", PictureFormat::Md3},     {"md5mesh", PictureFormat::Md5Mesh},
        {"lwo", PictureFormat::Lwo},
    };
    // Sounds and videos: the media control plays them all.
    static const std::unordered_map<std::string, PictureFormat> media = {
        {"wav", PictureFormat::Sound},  {"ogg", PictureFormat::Sound},
        {"oga", PictureFormat::Sound},  {"mp3", PictureFormat::Sound},
        {"flac", PictureFormat::Sound}, {"opus", PictureFormat::Sound},
        {"m4a", PictureFormat::Sound},  {"aac", PictureFormat::Sound},
        {"aif", PictureFormat::Sound},  {"aiff", PictureFormat::Sound},
        {"wma", PictureFormat::Sound},  {"mid", PictureFormat::Sound},
        {"midi", PictureFormat::Sound}, {"mod", PictureFormat::Sound},
        {"xm", PictureFormat::Sound},   {"s3m", PictureFormat::Sound},
        {"it", PictureFormat::Sound},   {"spx", PictureFormat::Sound},
        {"ogv", PictureFormat::Video},  {"webm", PictureFormat::Video},
        {"mkv", PictureFormat::Video},  {"mp4", PictureFormat::Video},
        {"m4v", PictureFormat::Video},  {"avi", PictureFormat::Video},
        {"mov", PictureFormat::Video},  {"mpg", PictureFormat::Video},
    };
    const auto found = formats.find(extension);
    if (found != formats.end()) return found->second;
    // No extension stands in both tables, so the order of the two lookups does not affect the
    // answer.
    const auto medium = media.find(extension);
    return medium == media.end() ? PictureFormat::None : medium->second;
}

// HasSignatureOf is false for these formats whatever the bytes are, so a caller has to tell them
// apart with this before it takes a failed signature for a misnamed file.
bool IsThumbnailOnlyFormat(PictureFormat format) {
    return format == PictureFormat::Sound || format == PictureFormat::Video;
}

bool HasSignatureOf(PictureFormat format, const unsigned char* bytes, std::size_t size) {
    const HeaderBytes header(bytes, size);
    // The switch has no default on purpose of coverage: each enumerator has a case, which lets a
    // compiler warn when a new one is added without a test.
    switch (format) {
        case PictureFormat::Png:
            return header.Matches(0, "\x89PNG\r\n\x1A\n");
        case PictureFormat::Jpeg:
            // Only three bytes are compared, since the fourth is the code of the next marker and
            // varies between files.
            return header.Matches(0, "\xFF\xD8\xFF");
        case PictureFormat::Gif:
            return header.Matches(0, "GIF87a") || header.Matches(0, "GIF89a");
        case PictureFormat::Bmp:
            return header.Matches(0, "BM");
        case PictureFormat::Tiff:
            // Little-endian and big-endian TIFF. The lengths are explicit because both signatures
            // contain a NUL, at which a plain literal would be cut off: "MM\0*" would shrink to
            // "MM".
            return header.Matches(0, std::string_view("II*\0", 4)) ||
                   header.Matches(0, std::string_view("MM\0*", 4));
        case PictureFormat::Tga:
            return IsTga(header);
        case PictureFormat::Pcx:
            return IsPcx(header);
        case PictureFormat::Pnm:
            return IsPnm(header);
        case PictureFormat::Ico:
            return IsIconDirectory(header, 1);
        case PictureFormat::Cur:
            return IsIconDirectory(header, 2);
        case PictureFormat::Ani:
            return IsRiffOf(header, "ACON");
        case PictureFormat::Iff:
            // "FORM" opens other IFF files as well, so the type at offset 8 must match too; the
            // blank in "PBM " is part of it.
            return header.Matches(0, "FORM") &&
                   (header.Matches(8, "ILBM") || header.Matches(8, "PBM "));
        case PictureFormat::Xpm:
            return IsXpm(bytes, size);
        case PictureFormat::WebP:
            return IsRiffOf(header, "WEBP");
        case PictureFormat::Svg:
            return IsSvg(bytes, size);
        case PictureFormat::Dds:
            return header.Matches(0, "DDS ");
        case PictureFormat::Psd: {
            // Version 1 is PSD and version 2 the large-document variant PSB, which is why both
            // extensions map to this format.
            const auto version = header.Be16(4);
            return header.Matches(0, "8BPS") && version && (*version == 1 || *version == 2);
        }
        case PictureFormat::Exr:
            return header.Matches(0, "\x76\x2F\x31\x01");
        case PictureFormat::Hdr:
            return header.Matches(0, "#?RADIANCE") || header.Matches(0, "#?RGBE");
        case PictureFormat::Font:
            return IsFont(header);
        case PictureFormat::Glb:
            return header.Matches(0, "glTF");
        // The text form makes this a loose test: any input that is not empty and has no NUL in its
        // first 256 bytes passes, whatever it says.
        case PictureFormat::Fbx:
            // Binary, or text (which has no NUL in its first bytes).
            return header.Matches(0, "Kaydara FBX Binary") ||
                   (size > 0 && !ContainsNul(header.Slice(0, 256)));
        case PictureFormat::Blend:
            // Compression hides Blender's own magic, so any gzip data passes here and only the
            // importer can tell more.
            return header.Matches(0, "BLENDER") || header.Matches(0, "\x1F\x8B");  // or gzipped
        case PictureFormat::ThreeDs:
            return header.Le16(0) == 0x4D4Du;
        case PictureFormat::Ply:
            return header.Matches(0, "ply");
        case PictureFormat::DirectX:
            return header.Matches(0, "xof ");
        case PictureFormat::B3d:
            return header.Matches(0, "BB3D");
        case PictureFormat::Md2:
            return header.Matches(0, "IDP2");
        case PictureFormat::Md3:
            return header.Matches(0, "IDP3");
        case PictureFormat::Lwo:
            // The fourth letter is left open so that both LWOB and LWO2 files pass.
            return header.Matches(0, "FORM") && header.Matches(8, "LWO");
        case PictureFormat::Obj:
        case PictureFormat::Gltf:
        case PictureFormat::Collada:
        case PictureFormat::Stl:
        case PictureFormat::Md5Mesh:
            // There is no fixed start to test for, so only empty input is turned away.
            return size > 0;
        case PictureFormat::Sound:
        case PictureFormat::Video:
        case PictureFormat::None:
            return false;
    }
    return false;
}

bool IsModelFormat(PictureFormat format) {
    // Derived from ModelExtension, so the two cannot disagree and a new model format is entered in
    // one place.
    return ModelExtension(format)[0] != '\0';
}

const char* ModelExtension(PictureFormat format) {
    switch (format) {
        case PictureFormat::Obj:
            return "obj";
        case PictureFormat::Gltf:
            return "gltf";
        case PictureFormat::Glb:
            return "glb";
        case PictureFormat::Fbx:
            return "fbx";
        case PictureFormat::Collada:
            return "dae";
        case PictureFormat::ThreeDs:
            return "3ds";
        case PictureFormat::Blend:
            return "blend";
        case PictureFormat::Ply:
            return "ply";
        case PictureFormat::Stl:
            return "stl";
        case PictureFormat::DirectX:
            return "x";
        case PictureFormat::B3d:
            return "b3d";
        case PictureFormat::Md2:
            return "md2";
        case PictureFormat::Md3:
            return "md3";
        case PictureFormat::Md5Mesh:
            return "md5mesh";
        case PictureFormat::Lwo:
            return "lwo";
        default:
            // An empty string and not a null pointer, because IsModelFormat reads the first
            // character without a check.
            return "";
    }
}

PictureFormat SniffPictureFormat(const unsigned char* bytes, std::size_t size) {
    // Formats with weak tests are left out, since they would claim foreign bytes: TGA's plausible
    // header, text FBX, and models that accept any non-empty input. Fonts and the remaining models
    // are not looked for either.
    static constexpr PictureFormat withMagic[] = {
        PictureFormat::Png,  PictureFormat::Jpeg, PictureFormat::Gif, PictureFormat::Bmp,
        PictureFormat::Tiff, PictureFormat::Pcx,  PictureFormat::Pnm, PictureFormat::Ico,
        PictureFormat::Cur,  PictureFormat::Ani,  PictureFormat::Iff, PictureFormat::Xpm,
        PictureFormat::WebP, PictureFormat::Svg,  PictureFormat::Dds, PictureFormat::Psd,
        PictureFormat::Exr,  PictureFormat::Hdr,
    };
    for (const PictureFormat format : withMagic) {
        // The first match wins. Bytes starting with "BM" fail the PNG, JPEG and GIF tests and come
        // back as Bmp without a look at the rest of the list.
        if (HasSignatureOf(format, bytes, size)) return format;
    }
    return PictureFormat::None;
}
