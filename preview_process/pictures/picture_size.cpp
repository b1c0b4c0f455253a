#include "preview_process/pictures/picture_size.h"

#include <algorithm>
#include <cstdint>

#include "preview_process/pictures/gif_frames.h"
#include "preview_process/pictures/header_bytes.h"
#include "preview_process/pictures/jpeg_frame_header.h"
#include "preview_process/pictures/picture_signature.h"

namespace {

// No decoder reads a picture with a longer side; the bound also keeps products
// of two sides well inside a long long.
constexpr long long LARGEST_SIDE = 1LL << 31;
// Sums over frames stop growing here: far past any pixel limit, and safe to add to.
constexpr long long LARGEST_SUM = 1LL << 62;

std::optional<long long> Area(long long width, long long height) {
    if (width <= 0 || height <= 0 || width > LARGEST_SIDE || height > LARGEST_SIDE) {
        return std::nullopt;
    }
    return width * height;
}

// The area of two header fields, nothing when either lies past the end.
std::optional<long long> AreaOfFields(std::optional<std::uint32_t> width,
                                      std::optional<std::uint32_t> height) {
    if (!width || !height) return std::nullopt;
    return Area(*width, *height);
}

std::optional<long long> AsSigned32(std::optional<std::uint32_t> field) {
    if (!field) return std::nullopt;
    return *field >= 0x80000000u ? static_cast<long long>(*field) - 0x100000000LL : *field;
}

void KeepLargest(std::optional<long long>& largest, long long pixels) {
    largest = std::max(largest.value_or(0), pixels);
}

std::optional<long long> PngPixels(const HeaderBytes& file) {
    if (!file.Matches(12, "IHDR")) return std::nullopt;
    return AreaOfFields(file.Be32(16), file.Be32(20));
}

std::optional<long long> JpegPixels(const HeaderBytes& file) {
    const std::optional<std::size_t> at = JpegFrameHeader(file);
    if (!at) return std::nullopt;
    return AreaOfFields(file.Be16(*at + 7), file.Be16(*at + 5));
}

// A frame counts once its descriptor is read, since the decoder allocates it
// then.
std::optional<long long> GifPixels(const HeaderBytes& file) {
    std::optional<long long> total;
    ForEachGifFrame(file, [&total](std::uint32_t width, std::uint32_t height) {
        if (const auto frame = Area(width, height)) {
            total = std::min(total.value_or(0) + *frame, LARGEST_SUM);
        }
    });
    return total;
}

// A device-independent bitmap header: after a BMP file's own header, or alone
// in an icon, whose header's height covers the colours and the transparency
// mask stacked above each other, twice the picture's.
std::optional<long long> DibPixels(const HeaderBytes& dib, bool masksStacked) {
    const auto headerSize = dib.Le32(0);
    if (!headerSize || (*headerSize != 12 && *headerSize < 16)) return std::nullopt;
    std::optional<long long> width, height;
    if (*headerSize == 12) {  // the oldest header, with 16-bit sizes
        width = dib.Le16(4);
        height = dib.Le16(6);
    } else {
        width = AsSigned32(dib.Le32(4));
        height = AsSigned32(dib.Le32(8));
    }
    if (!width || !height) return std::nullopt;
    const long long rows = *height < 0 ? -*height : *height;  // negative: stored top-down
    return Area(*width, masksStacked ? rows / 2 : rows);
}

std::optional<long long> TiffPixels(const HeaderBytes& file) {
    const bool bigEndian = file.Matches(0, "MM");
    const auto read16 = [&](std::size_t at) { return bigEndian ? file.Be16(at) : file.Le16(at); };
    const auto read32 = [&](std::size_t at) { return bigEndian ? file.Be32(at) : file.Le32(at); };
    const auto directory = read32(4);
    if (!directory) return std::nullopt;
    const auto entries = read16(*directory);
    if (!entries) return std::nullopt;
    std::optional<std::uint32_t> width, height;
    for (std::uint32_t i = 0; i < *entries && !(width && height); ++i) {
        const std::size_t entry = std::size_t(*directory) + 2 + 12 * std::size_t(i);
        if (!file.Has(entry, 12)) return std::nullopt;
        const std::uint32_t tag = *read16(entry);
        if (tag != 256 && tag != 257) continue;
        const std::uint32_t type = *read16(entry + 2);
        // One SHORT or LONG, held in the entry itself.
        if (*read32(entry + 4) != 1 || (type != 3 && type != 4)) return std::nullopt;
        (tag == 256 ? width : height) = type == 3 ? read16(entry + 8) : read32(entry + 8);
    }
    return AreaOfFields(width, height);
}

std::optional<long long> PcxPixels(const HeaderBytes& file) {
    // The edges are inclusive, and a right edge left of the left one is no picture.
    const auto left = file.Le16(4), top = file.Le16(6);
    const auto right = file.Le16(8), bottom = file.Le16(10);
    if (!left || !top || !right || !bottom) return std::nullopt;
    return Area(static_cast<long long>(*right) - *left + 1,
                static_cast<long long>(*bottom) - *top + 1);
}

// The decimal number at `at`, which moves past it. Nothing without digits,
// when the bytes end in it (it might go on), or when it is beyond any side.
std::optional<long long> ReadDecimal(const HeaderBytes& file, std::size_t& at) {
    const std::size_t start = at;
    long long value = 0;
    for (auto c = file.U8(at); c && *c >= '0' && *c <= '9'; c = file.U8(++at)) {
        value = value * 10 + (*c - '0');
        if (value > LARGEST_SIDE) return std::nullopt;
    }
    if (at == start || !file.Has(at, 1)) return std::nullopt;
    return value;
}

// Moves `at` past whitespace and '#' comments, which PNM allows between fields.
void SkipPnmSpace(const HeaderBytes& file, std::size_t& at) {
    bool inComment = false;
    for (auto c = file.U8(at); c; c = file.U8(++at)) {
        if (*c == '#') {
            inComment = true;
        } else if (*c == '\n' || *c == '\r') {
            inComment = false;
        } else if (!inComment && !IsAsciiWhitespace(static_cast<unsigned char>(*c))) {
            return;
        }
    }
}

std::optional<long long> PnmPixels(const HeaderBytes& file) {
    std::size_t at = 2;  // past the magic "Pn"
    SkipPnmSpace(file, at);
    const auto width = ReadDecimal(file, at);
    if (!width) return std::nullopt;
    SkipPnmSpace(file, at);
    const auto height = ReadDecimal(file, at);
    if (!height) return std::nullopt;
    return Area(*width, *height);
}

// The first string of the XPM's C text, "width height colours characters",
// outside comments (the signature is one).
std::optional<long long> XpmPixels(const HeaderBytes& file) {
    std::size_t at = 0;
    while (!file.Matches(at, "\"")) {
        if (file.Matches(at, "/*")) {
            at += 2;
            while (file.Has(at, 2) && !file.Matches(at, "*/")) ++at;
            at += 1;
        }
        if (!file.Has(++at, 1)) return std::nullopt;
    }
    const auto skipBlanks = [&] {
        while (file.Matches(at, " ") || file.Matches(at, "\t")) ++at;
    };
    ++at;
    skipBlanks();
    const auto width = ReadDecimal(file, at);
    if (!width) return std::nullopt;
    skipBlanks();
    const auto height = ReadDecimal(file, at);
    if (!height) return std::nullopt;
    return Area(*width, *height);
}

// ILBM and PBM keep the size in the BMHD chunk, a 16-bit width and height first.
std::optional<long long> IffPixels(const HeaderBytes& file) {
    for (std::size_t at = 12; file.Has(at, 8);) {
        const std::uint32_t length = *file.Be32(at + 4);
        if (file.Matches(at, "BMHD")) {
            if (length < 20 || !file.Has(at + 8, 20)) return std::nullopt;
            return AreaOfFields(file.Be16(at + 8), file.Be16(at + 10));
        }
        if (length > file.Size() - at - 8) return std::nullopt;
        at += 8 + std::size_t(length) + (length & 1);  // chunks are padded to an even length
    }
    return std::nullopt;
}

// The first chunk says which of the three WebP encodings follows; each keeps
// its size in its own way.
std::optional<long long> WebPPixels(const HeaderBytes& file) {
    const HeaderBytes data = file.Slice(20);
    if (file.Matches(12, "VP8 ")) {
        // Only a key frame, marked by a clear low bit and a start code, has sizes:
        // 14 bits each, above them two bits of scaling that do not change the size.
        const auto frameTag = data.U8(0);
        const auto width = data.Le16(6), height = data.Le16(8);
        if (!frameTag || (*frameTag & 1) != 0 || !data.Matches(3, "\x9D\x01\x2A")) {
            return std::nullopt;
        }
        if (!width || !height) return std::nullopt;
        return Area(*width & 0x3FFF, *height & 0x3FFF);
    }
    if (file.Matches(12, "VP8L")) {
        // After a signature byte, width - 1 and height - 1 in 14 bits each.
        const auto sizes = data.Le32(1);
        if (data.U8(0) != 0x2Fu || !sizes) return std::nullopt;
        return Area((*sizes & 0x3FFF) + 1, ((*sizes >> 14) & 0x3FFF) + 1);
    }
    if (file.Matches(12, "VP8X")) {
        // The canvas: width - 1 and height - 1 in 24 bits each, after the flags.
        const auto width = data.Le24(4), height = data.Le24(7);
        if (!width || !height) return std::nullopt;
        return Area(*width + 1LL, *height + 1LL);
    }
    return std::nullopt;
}

// Each directory entry's picture, at the offset the entry gives, is a PNG file
// or a DIB header. All must be readable: the reader may pick any of them.
std::optional<long long> IconPixels(const HeaderBytes& file) {
    const std::uint32_t entries = *file.Le16(4);
    std::optional<long long> largest;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const auto offset = file.Le32(6 + 16 * std::size_t(i) + 12);
        if (!offset) return std::nullopt;
        const HeaderBytes picture = file.Slice(*offset);
        const auto pixels = HasSignatureOf(PictureFormat::PNG, picture.Data(), picture.Size())
                                ? DeclaredPixels(PictureFormat::PNG, picture.Data(), picture.Size())
                                : DibPixels(picture, true);
        if (!pixels) return std::nullopt;
        KeepLargest(largest, *pixels);
    }
    return largest;
}

// An animated cursor is a RIFF file whose "icon" chunks, listed inside a LIST
// chunk, are each a whole ICO or CUR file.
std::optional<long long> AniPixels(const HeaderBytes& file) {
    std::optional<long long> largest;
    for (std::size_t at = 12; file.Has(at, 8);) {
        if (file.Matches(at, "LIST")) {
            at += 12;  // into the list, past its type: its chunks follow
            continue;
        }
        const std::uint32_t length = *file.Le32(at + 4);
        if (file.Matches(at, "icon")) {
            const HeaderBytes icon = file.Slice(at + 8, length);
            const PictureFormat format =
                HasSignatureOf(PictureFormat::CUR, icon.Data(), icon.Size()) ? PictureFormat::CUR
                                                                             : PictureFormat::ICO;
            const auto pixels = DeclaredPixels(format, icon.Data(), icon.Size());
            if (!pixels) return std::nullopt;
            KeepLargest(largest, *pixels);
        }
        if (length > file.Size() - at - 8) break;
        at += 8 + std::size_t(length) + (length & 1);  // chunks are padded to an even length
    }
    return largest;
}

}  // namespace

std::optional<long long> DeclaredPixels(PictureFormat format, const unsigned char* bytes,
                                        std::size_t size) {
    if (!HasSignatureOf(format, bytes, size)) return std::nullopt;
    const HeaderBytes file(bytes, size);
    switch (format) {
        case PictureFormat::PNG:
            return PngPixels(file);
        case PictureFormat::JPEG:
            return JpegPixels(file);
        case PictureFormat::GIF:
            return GifPixels(file);
        case PictureFormat::BMP:
            return DibPixels(file.Slice(14), false);
        case PictureFormat::TIFF:
            return TiffPixels(file);
        case PictureFormat::TGA:
            return AreaOfFields(file.Le16(12), file.Le16(14));
        case PictureFormat::PCX:
            return PcxPixels(file);
        case PictureFormat::PNM:
            return PnmPixels(file);
        case PictureFormat::ICO:
        case PictureFormat::CUR:
            return IconPixels(file);
        case PictureFormat::ANI:
            return AniPixels(file);
        case PictureFormat::IFF:
            return IffPixels(file);
        case PictureFormat::XPM:
            return XpmPixels(file);
        case PictureFormat::WEBP:
            return WebPPixels(file);
        case PictureFormat::PSD:
            return AreaOfFields(file.Be32(18), file.Be32(14));
        case PictureFormat::DDS:
            return AreaOfFields(file.Le32(16), file.Le32(12));
        case PictureFormat::EXR:
        case PictureFormat::HDR:
        case PictureFormat::SVG:
        case PictureFormat::FONT:
        case PictureFormat::SOUND:
        case PictureFormat::VIDEO:
        case PictureFormat::OBJ:
        case PictureFormat::GLTF:
        case PictureFormat::GLB:
        case PictureFormat::FBX:
        case PictureFormat::COLLADA:
        case PictureFormat::THREE_DS:
        case PictureFormat::BLEND:
        case PictureFormat::PLY:
        case PictureFormat::STL:
        case PictureFormat::DIRECTX:
        case PictureFormat::B3D:
        case PictureFormat::MD2:
        case PictureFormat::MD3:
        case PictureFormat::MD5_MESH:
        case PictureFormat::OTHER_MODEL:
        case PictureFormat::LWO:
        case PictureFormat::NONE:
            return std::nullopt;
    }
    return std::nullopt;
}
