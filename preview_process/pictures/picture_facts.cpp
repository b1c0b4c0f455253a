/*
 * Describes a decoded picture in a FileFacts: PictureFacts takes size and alpha from the decoded
 * pixels and has Encoding read the rest from the file's header. Encoding picks a reader by format;
 * each returns a short text such as "PNG 8-bit RGBA", and some also write frames, mip levels,
 * layers or cube faces straight into the facts. The readers go through HeaderBytes' checked reads,
 * and where a field is cut off they mostly fall back to the bare format name.
 */
#include "preview_process/pictures/picture_facts.h"

#include <algorithm>
#include <string>

#include "preview_process/pictures/gif_frames.h"
#include "preview_process/pictures/header_bytes.h"
#include "preview_process/pictures/jpeg_frame_header.h"

namespace {

std::string Bits(std::uint32_t bits) {
    return std::to_string(bits) + "-bit";
}

std::string PngEncoding(const HeaderBytes& file, FileFacts& facts) {
    // The signature (8 bytes), the first chunk's length and type (8) and the width and height (8)
    // come before the depth, hence offset 24.
    const auto depth = file.U8(24), colour = file.U8(25);
    if (!depth || !colour) return "PNG";
    const char* colours[] = {"grey", "", "RGB", "palette", "grey and alpha", "", "RGBA"};
    std::string encoding = "PNG " + Bits(*depth);
    // The colour type indexes the table directly. Types 1 and 5 do not exist and have blank names,
    // so they add nothing, like numbers past the end.
    if (*colour < 7 && colours[*colour][0] != '\0') encoding += std::string(" ") + colours[*colour];
    // An animated PNG says how many frames it has before its first picture data.
    for (std::size_t at = 8; file.Has(at, 8) && !file.Matches(at + 4, "IDAT");) {
        // The loop's Has(at, 8) covers this read, so it needs no check of its own.
        const std::uint32_t length = *file.Be32(at);
        if (file.Matches(at + 4, "acTL")) facts.frames = file.Be32(at + 8).value_or(0);
        // A chunk is its length, type and checksum (12 bytes) around the data. The 13-byte header
        // chunk at 8 leads to 8 + 12 + 13 = 33.
        at += 12 + std::size_t(length);
    }
    return encoding;
}

std::string JpegEncoding(const HeaderBytes& file) {
    const std::optional<std::size_t> at = JpegFrameHeader(file);
    if (!at) return "JPEG";
    // JpegFrameHeader returns an offset only after reading the marker byte behind it, so this
    // value is there.
    const std::uint32_t marker = *file.U8(*at + 1);
    const char* process = marker == 0xC0   ? "baseline"
                          : marker == 0xC2 ? "progressive"
                          : marker == 0xC3 ? "lossless"
                                           : "extended";
    // The component count follows the marker (2 bytes), length (2), precision (1), height (2) and
    // width (2). When it is cut off, 3 stands in, which adds no word to the text.
    const auto components = file.U8(*at + 9).value_or(3);
    return std::string("JPEG ") + process +
           (components == 1   ? " grey"
            : components == 4 ? " CMYK"
                              : "");
}

// A WebP's encoding is its first picture chunk's, alone or in the first
// frame of an animation; an animation's frames are counted.
std::string WebpEncoding(const HeaderBytes& file, FileFacts& facts) {
    std::string encoding = "WebP";
    std::uint32_t frames = 0;
    // Chunks start after the 12-byte RIFF header. Each has a four-letter tag, a little-endian
    // length and data padded to an even size, so a length of 5 moves on by 8 + 5 + 1 = 14.
    for (std::size_t at = 12; file.Has(at, 8);) {
        const std::uint32_t length = *file.Le32(at + 4);
        std::size_t picture = at;
        if (file.Matches(at, "ANMF")) {
            ++frames;
            // The chunk's 8 bytes and the frame's 16 are skipped. The loop below then passes over
            // chunks that may precede the picture data, such as separate alpha.
            picture = at + 24;  // after the frame's own header
            while (file.Has(picture, 8) && !file.Matches(picture, "VP8 ") &&
                   !file.Matches(picture, "VP8L")) {
                picture += 8 + std::size_t(*file.Le32(picture + 4)) + (*file.Le32(picture + 4) & 1);
            }
        }
        // Comparing with the bare "WebP" keeps the first answer: once it is lossy or lossless,
        // later frames cannot change it.
        if (encoding == "WebP" && file.Matches(picture, "VP8 ")) encoding = "WebP lossy";
        if (encoding == "WebP" && file.Matches(picture, "VP8L")) encoding = "WebP lossless";
        at += 8 + std::size_t(length) + (length & 1);
    }
    // Stays 0 for a still picture, which has no ANMF chunk.
    facts.frames = frames;
    return encoding;
}

std::string DxgiFormat(std::uint32_t format) {
    struct Range {
        std::uint32_t first, last, srgb;
        const char* name;
    };
    // `srgb` is the one number in the range that means sRGB, or 0 where there is none. No range
    // includes 0, so 0 never matches by accident.
    static const Range ranges[] = {
        {70, 72, 72, "BC1"},          {73, 75, 75, "BC2"},        {76, 78, 78, "BC3"},
        {79, 81, 0, "BC4"},           {82, 84, 0, "BC5"},         {94, 96, 0, "BC6H"},
        {97, 99, 99, "BC7"},          {27, 32, 29, "RGBA 8-bit"}, {87, 87, 0, "BGRA 8-bit"},
        {90, 91, 91, "BGRA 8-bit"},   {88, 88, 0, "BGRX 8-bit"},  {92, 93, 93, "BGRX 8-bit"},
        {9, 14, 0, "RGBA 16-bit"},    {10, 10, 0, "RGBA half"},   {1, 4, 0, "RGBA 32-bit"},
        {2, 2, 0, "RGBA float"},      {5, 8, 0, "RGB 32-bit"},    {6, 6, 0, "RGB float"},
        {60, 65, 0, "R 8-bit"},       {54, 54, 0, "R half"},      {41, 41, 0, "R float"},
        {48, 52, 0, "RG 8-bit"},      {34, 34, 0, "RG half"},     {24, 26, 0, "RGB10A2"},
        {26, 26, 0, "RG11B10 float"},
    };
    // The later, narrower rows name a format of a wider row's range more exactly.
    const char* name = nullptr;
    bool srgb = false;
    // The loop runs on after a match so that the last matching row wins: 10 first matches 9 to 14
    // ("RGBA 16-bit"), then its own row ("RGBA half"). A narrow row must therefore stand below the
    // wide one it refines.
    for (const Range& range : ranges) {
        if (format >= range.first && format <= range.last) {
            name = range.name;
            srgb = format == range.srgb;
        }
    }
    if (name == nullptr) return "DXGI format " + std::to_string(format);
    return std::string(name) + (srgb ? " sRGB" : "");
}

std::string DdsEncoding(const HeaderBytes& file, FileFacts& facts) {
    const auto flags = file.Le32(8), mips = file.Le32(28), pixelFlags = file.Le32(80),
               caps2 = file.Le32(112);
    // Reading `caps2` at 112 proves the file has at least 116 bytes, so the unchecked reads of the
    // four-character code at 84 further down stay inside it.
    if (!flags || !mips || !pixelFlags || !caps2) return "DDS";
    // The stored count is used only when its flag is set and it is above 0; otherwise the picture
    // itself is the one level.
    facts.mipLevels = (*flags & 0x20000) != 0 && *mips > 0 ? *mips : 1;
    if ((*caps2 & 0x200) != 0) facts.cubeFaces = 6;
    std::string pixels;
    if ((*pixelFlags & 0x4) != 0) {
        const std::string code(reinterpret_cast<const char*>(file.Data()) + 84, 4);
        if (code == "DX10") {
            // The extended header follows the 128 bytes of magic and basic header. Without its
            // format there is nothing to name, but a missing `misc` or `layers` only leaves its
            // fact unset.
            const auto format = file.Le32(128), misc = file.Le32(136), layers = file.Le32(140);
            if (!format) return "DDS";
            pixels = DxgiFormat(*format);
            if (misc && (*misc & 0x4) != 0) facts.cubeFaces = 6;
            facts.arrayLayers = layers.value_or(0);
        } else if (code == "DXT1") {
            pixels = "BC1";
        } else if (code == "DXT2" || code == "DXT3") {
            pixels = "BC2";
        } else if (code == "DXT4" || code == "DXT5") {
            pixels = "BC3";
        } else if (code == "ATI1" || code == "BC4U" || code == "BC4S") {
            pixels = "BC4";
        } else if (code == "ATI2" || code == "BC5U" || code == "BC5S") {
            pixels = "BC5";
        } else {
            // Some formats are stored here as a plain number instead of four letters. An unknown
            // one is shown as its number, so the text still tells what the file holds.
            const std::uint32_t number = *file.Le32(84);
            pixels = number == 113   ? "RGBA half"
                     : number == 116 ? "RGBA float"
                     : number == 36  ? "RGBA 16-bit"
                                     : "four-character code " + std::to_string(number);
        }
    } else {
        const std::uint32_t bits = file.Le32(88).value_or(0);
        const bool alpha = (*pixelFlags & 0x1) != 0;
        // The flags are tried in order: luminance before RGB, and alpha alone when neither is set.
        // With both the RGB and alpha flags and 32 bits the text is "DDS RGBA 32-bit".
        pixels = (*pixelFlags & 0x20000) != 0 ? (alpha ? "luminance and alpha" : "luminance")
                 : (*pixelFlags & 0x40) != 0  ? (alpha ? "RGBA" : "RGB")
                                              : "alpha";
        pixels += " " + Bits(bits);
    }
    return "DDS " + pixels;
}

// An EXR's channels are half or full floats, or integers, each.
std::string ExrEncoding(const HeaderBytes& file) {
    bool types[3] = {false, false, false};
    // Attributes start after the 8 bytes of magic and version. Each is a name and a type, both
    // ended by a NUL, then a 4-byte size and the value; an empty name ends the header.
    for (std::size_t at = 8; file.Has(at, 1) && *file.U8(at) != 0;) {
        std::size_t end = at;
        while (file.Has(end, 1) && *file.U8(end) != 0) ++end;
        // The length is compared too, so that a longer name that merely begins with "channels" is
        // not taken for the channel list.
        const bool channels = file.Matches(at, "channels") && end == at + 8;
        std::size_t type = end + 1;
        while (file.Has(type, 1) && *file.U8(type) != 0) ++type;
        const auto size = file.Le32(type + 1);
        if (!size) break;
        const std::size_t value = type + 5;
        if (channels) {
            // Each channel: its name, its pixel type, then 12 more bytes.
            for (std::size_t c = value; file.Has(c, 1) && *file.U8(c) != 0 && c < value + *size;) {
                while (file.Has(c, 1) && *file.U8(c) != 0) ++c;
                const auto pixelType = file.Le32(c + 1);
                if (!pixelType) break;
                if (*pixelType < 3) types[*pixelType] = true;
                // `c` stands on the NUL after the name: 1 steps over it, 16 over the pixel type
                // and the rest. A channel "R" at 100 has its NUL at 101 and its type at 102, and
                // the next channel starts at 118.
                c += 1 + 16;
            }
            // The channel list is all that is wanted, so the attributes after it are not walked.
            break;
        }
        at = value + *size;
    }
    std::string encoding = "EXR";
    const char* names[] = {"integer", "half", "float"};
    std::string kinds;
    // Half and float come before integer in the text, and each kind is named once however many
    // channels use it: "EXR half and float".
    for (int type : {1, 2, 0}) {
        if (types[type]) kinds += (kinds.empty() ? "" : " and ") + std::string(names[type]);
    }
    return kinds.empty() ? encoding : encoding + " " + kinds;
}

// The format line is looked for in the first 1024 bytes only; without the XYZE one the answer is
// RGBE.
std::string HdrEncoding(const HeaderBytes& file) {
    const std::string head(reinterpret_cast<const char*>(file.Data()),
                           std::min<std::size_t>(file.Size(), 1024));
    return head.find("FORMAT=32-bit_rle_xyze") != std::string::npos ? "HDR XYZE" : "HDR RGBE";
}

std::string PsdEncoding(const HeaderBytes& file) {
    const auto depth = file.Be16(22), mode = file.Be16(24);
    if (!depth || !mode) return "PSD";
    // Indexed by the colour mode; the blanks keep the later names at their numbers, and a mode of
    // 5, 6 or above 9 adds no name.
    const char* modes[] = {"bitmap", "grey", "indexed",      "RGB",     "CMYK",
                           "",       "",     "multichannel", "duotone", "Lab"};
    return "PSD " + Bits(*depth) +
           (*mode < 10 && modes[*mode][0] != '\0' ? std::string(" ") + modes[*mode]
                                                  : std::string());
}

std::string TgaEncoding(const HeaderBytes& file) {
    const auto type = file.U8(2), depth = file.U8(16);
    if (!type || !depth) return "TGA";
    // The run-length types are the plain ones plus 8 (9, 10 and 11), so a 32-bit picture of type
    // 10 reads "TGA 32-bit RLE".
    return "TGA " + Bits(*depth) + (*type >= 9 ? " RLE" : "");
}

// An empty text means the format has no picture facts, and PictureFacts then returns none at all.
std::string Encoding(PictureFormat format, const HeaderBytes& file, FileFacts& facts) {
    switch (format) {
        case PictureFormat::PNG:
            return PngEncoding(file, facts);
        case PictureFormat::JPEG:
            return JpegEncoding(file);
        case PictureFormat::GIF:
            // This adds to the count, so `facts` must come in zeroed.
            ForEachGifFrame(file, [&facts](std::uint32_t, std::uint32_t) { ++facts.frames; });
            return "GIF";
        case PictureFormat::WEBP:
            return WebpEncoding(file, facts);
        case PictureFormat::DDS:
            return DdsEncoding(file, facts);
        case PictureFormat::EXR:
            return ExrEncoding(file);
        case PictureFormat::HDR:
            return HdrEncoding(file);
        case PictureFormat::PSD:
            return PsdEncoding(file);
        case PictureFormat::TGA:
            return TgaEncoding(file);
        case PictureFormat::BMP:
            return file.Le16(28) ? "BMP " + Bits(*file.Le16(28)) : "BMP";
        case PictureFormat::TIFF:
            return "TIFF";
        case PictureFormat::PCX:
            return "PCX";
        case PictureFormat::PNM:
            return "PNM";
        case PictureFormat::ICO:
            return "ICO";
        case PictureFormat::CUR:
            return "CUR";
        case PictureFormat::ANI:
            return "ANI";
        case PictureFormat::IFF:
            return "IFF";
        case PictureFormat::XPM:
            return "XPM";
        case PictureFormat::SVG:
            return "SVG";
        default:
            return std::string();
    }
}

}  // namespace

FileFacts PictureFacts(PictureFormat format, const std::vector<unsigned char>& bytes,
                       const PicturePixels& decoded) {
    FileFacts facts{};
    const std::string encoding = Encoding(format, HeaderBytes(bytes.data(), bytes.size()), facts);
    // A fresh FileFacts goes back because Encoding may already have put frames or mip levels into
    // `facts`.
    if (encoding.empty() || decoded.width <= 0 || decoded.height <= 0) return FileFacts{};
    facts.kind = FACTS_PICTURE;
    facts.width = static_cast<std::uint32_t>(decoded.width);
    facts.height = static_cast<std::uint32_t>(decoded.height);
    facts.hasAlpha = decoded.hasAlpha ? 1 : 0;
    facts.lengthMicroseconds = -1;
    facts.loopStart = facts.loopEnd = -1;
    SetFactsText(facts.encoding, encoding);
    return facts;
}
