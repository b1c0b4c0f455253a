/*
 * Builds the first bytes of picture and font files in memory and checks what DeclaredPixels,
 * HasSignatureOf and SniffPictureFormat make of them. Bytes writes the fields, and the small
 * functions named after formats lay them out in each format's order. WellFormedHeaders feeds three
 * tests: full headers must give their pixel count, shortened ones nothing, and each must match its
 * own format alone. Its pictures all measure 37 by 23, hence the 851 that recurs. Other tests use
 * damaged or near-miss input and file extensions, and the last one reads files written by
 * ImageMagick.
 */
#include <stdlib.h>  // mkdtemp

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "preview_process/pictures/picture_signature.h"
#include "preview_process/pictures/picture_size.h"
#include "preview_shared/picture_format.h"

namespace {

using ByteString = std::vector<unsigned char>;

// A header written field by field.
class Bytes {
  public:
    // A literal converted to string_view ends at its first zero byte, so zeros inside a header
    // have to come from U8, Raw or Zeros.
    Bytes& Text(std::string_view text) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return *this;
    }
    // Keeps the low eight bits and drops the rest. Little and Big rely on this: they shift the
    // value and pass it on without masking.
    Bytes& U8(std::uint32_t value) {
        m_bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        return *this;
    }
    Bytes& Raw(std::initializer_list<std::uint32_t> values) {
        for (const std::uint32_t value : values) U8(value);
        return *this;
    }
    // resize fills the added elements with zero.
    Bytes& Zeros(std::size_t count) {
        m_bytes.resize(m_bytes.size() + count);
        return *this;
    }
    Bytes& Append(const ByteString& more) {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& Le16(std::uint32_t value) { return Little(value, 2); }
    Bytes& Le24(std::uint32_t value) { return Little(value, 3); }
    Bytes& Le32(std::uint32_t value) { return Little(value, 4); }
    Bytes& Be16(std::uint32_t value) { return Big(value, 2); }
    Bytes& Be32(std::uint32_t value) { return Big(value, 4); }

    // Implicit, so that a chain of calls can be returned as a ByteString or placed straight into a
    // table of cases. It copies, which leaves the builder usable afterwards.
    operator ByteString() const { return m_bytes; }

  private:
    // Lowest byte first: Le16(0x1234) adds 0x34, then 0x12.
    Bytes& Little(std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) U8(value >> (8 * i));
        return *this;
    }
    // Highest byte first: Be16(0x1234) adds 0x12, then 0x34.
    Bytes& Big(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i) U8(value >> (8 * i));
        return *this;
    }

    ByteString m_bytes;
};

// The signature, then the first chunk's length and type, then the two sides. It stops there, 24
// bytes in, although the chunk's length of 13 promises five bytes more.
ByteString Png(std::uint32_t width, std::uint32_t height) {
    return Bytes().Text("\x89PNG\r\n\x1A\n").Be32(13).Text("IHDR").Be32(width).Be32(height);
}

// The DIB header of an icon's picture, whose height covers the colours and the mask.
ByteString IconDib(std::uint32_t width, std::uint32_t height) {
    // The stored height is doubled, so IconDib(37, 23) writes 46 and a reader has to halve it to
    // arrive at 851 pixels.
    return Bytes().Le32(40).Le32(width).Le32(2 * height);
}

// An ICO (type 1) or CUR (type 2) file of `pictures`; its directory says 16 by 16 for each.
ByteString Icon(std::uint32_t type, const std::vector<ByteString>& pictures) {
    Bytes file;
    file.Le16(0).Le16(type).Le16(static_cast<std::uint32_t>(pictures.size()));
    // Offsets count from the start of the file: 6 bytes of header and 16 for each directory entry
    // come first. With two pictures the first one starts at 38.
    std::size_t offset = 6 + 16 * pictures.size();
    for (const ByteString& picture : pictures) {
        file.U8(16).U8(16).U8(0).U8(0).Le16(1).Le16(32);
        file.Le32(static_cast<std::uint32_t>(picture.size()));
        file.Le32(static_cast<std::uint32_t>(offset));
        offset += picture.size();
    }
    // The pictures must follow in directory order and without gaps, or the offsets written above
    // would not point at them.
    for (const ByteString& picture : pictures) file.Append(picture);
    return file;
}

ByteString Ani(const std::vector<ByteString>& icons) {
    Bytes frames;
    frames.Text("fram");
    for (const ByteString& icon : icons) {
        // No padding byte follows a chunk, so this layout suits icons of even length. Icon(1,
        // {IconDib(37, 23)}) has 6 + 16 + 12 = 34 bytes.
        frames.Text("icon").Le32(static_cast<std::uint32_t>(icon.size())).Append(icon);
    }
    const ByteString list = frames;
    const auto listSize = static_cast<std::uint32_t>(list.size());
    // The list's length includes its "fram" type. The outer length adds 12 for "ACON", "LIST" and
    // the list's own length field.
    return Bytes().Text("RIFF").Le32(12 + listSize).Text("ACONLIST").Le32(listSize).Append(list);
}

// A GIF header: the logical screen, with a global table of two colours.
Bytes GifHeader(std::uint32_t width, std::uint32_t height) {
    // The top bit of 0x80 announces the global colour table and its low bits give the smallest
    // size, two colours of three bytes, which the six zeros fill. It returns Bytes so that callers
    // can go on with frames.
    return Bytes().Text("GIF89a").Le16(width).Le16(height).Raw({0x80, 0, 0}).Zeros(6);
}

// A frame's image descriptor (without a local colour table), then its LZW data.
ByteString GifFrame(std::uint32_t width, std::uint32_t height) {
    Bytes frame;
    // The descriptor takes 10 bytes and the data after it 5, so a frame is 15 bytes whatever its
    // size says.
    frame.U8(0x2C).Le16(0).Le16(0).Le16(width).Le16(height).U8(0);
    frame.Raw({2, 2, 0x4C, 0x01, 0});  // code size, one sub-block, the empty one
    return frame;
}

ByteString Bmp(std::uint32_t width, std::uint32_t height) {
    // The zeros complete the 14-byte file header, and the 40 selects the header with 32-bit sides.
    // Negative sides are passed in as their unsigned two's complement.
    return Bytes().Text("BM").Zeros(12).Le32(40).Le32(width).Le32(height);
}

// A JPEG of an APP0 segment and a baseline frame header 37 wide.
ByteString Jpeg(std::uint32_t segmentLength, std::uint32_t height) {
    Bytes file;
    // A segment's length counts its own two bytes, so 2 + 4 + 10 = 16 is the true value here. Any
    // other value sends a reader to the wrong place for the next marker.
    file.Raw({0xFF, 0xD8, 0xFF, 0xE0}).Be16(segmentLength).Text("JFIF").Zeros(10);
    file.Raw({0xFF, 0xC0}).Be16(11).U8(8).Be16(height).Be16(37);
    return file;
}

ByteString Tga() {
    // All 18 bytes of the header, with the width at offset 12, the height at 14 and the pixel
    // depth at 16. The signature test changes single bytes by these offsets.
    return Bytes().Raw({0, 0, 2}).Zeros(9).Le16(37).Le16(23).Raw({24, 0});
}

ByteString WebP(std::string_view chunk, const ByteString& data) {
    const auto size = static_cast<std::uint32_t>(data.size());
    // The 12 covers "WEBP", the chunk's name and the chunk's length field.
    return Bytes().Text("RIFF").Le32(12 + size).Text("WEBP").Text(chunk).Le32(size).Append(data);
}

// A lossy WebP's key frame tag (with `tag` as its first byte) and start code.
Bytes Vp8FrameStart(std::uint32_t tag) {
    // Bit 0 of the tag is clear for a key frame: 0x10 is one, 0x11 is not.
    return Bytes().Raw({tag, 0, 0, 0x9D, 0x01, 0x2A});
}

ByteString Psd(std::uint32_t width, std::uint32_t height) {
    // The height is stored before the width, the reverse of the parameters.
    return Bytes().Text("8BPS").Be16(1).Zeros(6).Be16(3).Be32(height).Be32(width);
}

ByteString Dds(std::uint32_t width, std::uint32_t height) {
    return Bytes().Text("DDS ").Le32(124).Le32(0x1007).Le32(height).Le32(width);
}

// One case: bytes to be read as `format` and the pixel count expected from them. An empty `pixels`
// means that DeclaredPixels must give no size at all; `name` identifies the case when it fails.
struct Header {
    const char* name;
    PictureFormat format;
    ByteString bytes;
    std::optional<long long> pixels;
};

// Each header ends with the last byte its size needs, so that any shorter
// prefix of it is cut short.
std::vector<Header> WellFormedHeaders() {
    // A table segment (C4, no frame) and a restart marker come before the
    // progressive frame header (C2), fill bytes before its marker.
    Bytes jpeg;
    jpeg.Raw({0xFF, 0xD8, 0xFF, 0xE0}).Be16(16).Text("JFIF").Zeros(10);
    // The table segment's length of 2 covers nothing but itself, and the restart marker has no
    // length field. Two of the three FF bytes that follow are fill; the third belongs to C2.
    jpeg.Raw({0xFF, 0xC4, 0, 2, 0xFF, 0xD0, 0xFF, 0xFF, 0xFF, 0xC2});
    jpeg.Be16(11).U8(8).Be16(23).Be16(37);
    Bytes gif = GifHeader(37, 23);
    // The 4 is the length of the sub-block, the next four zeros are its content and the last zero
    // ends the extension. A reader must skip all of it to reach the frame.
    gif.Raw({0x21, 0xF9, 4, 0, 0, 0, 0, 0});  // a graphic control extension
    gif.U8(0x2C).Le16(0).Le16(0).Le16(37).Le16(23).U8(0);
    Bytes tiffLittle;
    tiffLittle.Text("II").Le16(42).Le32(8).Le16(2);
    // Tag 256 is the width and 257 the height. Type 3 is a 16-bit value, which fills half of the
    // four-byte value field, hence the two zeros; type 4 is a 32-bit value and fills it.
    tiffLittle.Le16(256).Le16(3).Le32(1).Le16(37).Zeros(2);
    tiffLittle.Le16(257).Le16(4).Le32(1).Le32(23);
    Bytes tiffBig;
    tiffBig.Text("MM").Be16(42).Be32(8).Be16(2);
    // The height comes first here and the types are swapped. A big-endian 16-bit value sits in the
    // first two bytes of its field, so reading all four as one number would give 23 * 65536.
    tiffBig.Be16(257).Be16(3).Be32(1).Be16(23).Zeros(2);
    tiffBig.Be16(256).Be16(4).Be32(1).Be32(37);
    Bytes pbm;
    // The chunk's length of 3 leaves out the padding byte, which a reader must still skip to find
    // BMHD. The form's 44 does count it: 4 + 8 + 3 + 1 + 8 + 20.
    pbm.Text("FORM").Be32(44).Text("PBM ANNO").Be32(3).Text("abc").U8(0);
    pbm.Text("BMHD").Be32(20).Be16(37).Be16(23).Zeros(16);
    return {
        {"png", PictureFormat::PNG, Png(37, 23), 851},
        {"jpeg", PictureFormat::JPEG, jpeg, 851},
        {"gif", PictureFormat::GIF, gif, 851},
        {"bmp with the oldest header", PictureFormat::BMP,
         Bytes().Text("BM").Zeros(12).Le32(12).Le16(37).Le16(23), 851},
        {"bmp stored top-down", PictureFormat::BMP, Bmp(37, static_cast<std::uint32_t>(-23)), 851},
        {"tiff little-endian", PictureFormat::TIFF, tiffLittle, 851},
        {"tiff big-endian", PictureFormat::TIFF, tiffBig, 851},
        {"tga", PictureFormat::TGA, Tga(), 851},
        {"pcx", PictureFormat::PCX, Bytes().Raw({10, 5, 1, 8}).Le16(3).Le16(4).Le16(39).Le16(26),
         851},
        {"pnm with comments", PictureFormat::PNM, Bytes().Text("P6\n# by hand\n37 # wide\n23\n"),
         851},
        {"ico of a bitmap and a png", PictureFormat::ICO, Icon(1, {IconDib(16, 16), Png(37, 23)}),
         851},
        {"cur", PictureFormat::CUR, Icon(2, {IconDib(37, 23)}), 851},
        {"ani", PictureFormat::ANI, Ani({Icon(1, {IconDib(37, 23)})}), 851},
        {"ilbm", PictureFormat::IFF,
         Bytes().Text("FORM").Be32(32).Text("ILBMBMHD").Be32(20).Be16(37).Be16(23).Zeros(16), 851},
        {"pbm after a chunk of odd length", PictureFormat::IFF, pbm, 851},
        // The quotes in the comment are no string.
        {"xpm", PictureFormat::XPM,
         Bytes().Text(" /* XPM */\nstatic char* x[] = {\n/* \"9 9\" */\n\"37 23 "), 851},
        // The two bits above each 14-bit size scale the picture, not the size.
        {"webp lossy", PictureFormat::WEBP,
         WebP("VP8 ", Vp8FrameStart(0x10).Le16(37 | 0x4000).Le16(23 | 0x8000)), 851},
        {"webp lossless", PictureFormat::WEBP, WebP("VP8L", Bytes().U8(0x2F).Le32(36 | 22 << 14)),
         851},
        {"webp extended", PictureFormat::WEBP, WebP("VP8X", Bytes().Zeros(4).Le24(36).Le24(22)),
         851},
        {"psd", PictureFormat::PSD, Psd(37, 23), 851},
        {"dds", PictureFormat::DDS, Dds(37, 23), 851},
    };
}

// The formats store the same sides differently. PCX gives inclusive edges, so 39 - 3 + 1 is 37 and
// 26 - 4 + 1 is 23; lossless and extended WebP store each side less one, 36 and 22; a top-down BMP
// has a height of -23. All must still come to 851.
TEST(PictureSizeTest, HeadersDeclareTheirPixels) {
    for (const Header& each : WellFormedHeaders()) {
        EXPECT_EQ(DeclaredPixels(each.format, each.bytes.data(), each.bytes.size()), each.pixels)
            << each.name;
    }
}

TEST(PictureSizeTest, HeadersCutShortDeclareNothing) {
    for (const Header& each : WellFormedHeaders()) {
        // Runs from no bytes at all to one byte short of the full header. The break reports the
        // shortest prefix that wrongly gives a size and moves on to the next header.
        for (std::size_t size = 0; size < each.bytes.size(); ++size) {
            const auto pixels = DeclaredPixels(each.format, each.bytes.data(), size);
            if (pixels) {
                ADD_FAILURE() << each.name << " cut to " << size << " bytes gives " << *pixels;
                break;
            }
        }
    }
}

TEST(PictureSizeTest, HostileHeaders) {
    const ByteString twoFrames =
        GifHeader(1, 1).Append(GifFrame(37, 23)).Append(GifFrame(10, 10)).U8(0x3B);
    // The file has 19 bytes of header, two frames of 15 and a trailer of one, 50 in all, so the
    // second frame starts at 50 - 1 - 15 = 34.
    const std::size_t secondFrame = twoFrames.size() - 1 - GifFrame(10, 10).size();
    // Five more bytes take in the frame's separator and position but not its width, so the first
    // frame's 851 pixels are all that can be counted.
    const ByteString cutInSecondFrame(twoFrames.begin(), twoFrames.begin() + secondFrame + 5);
    // Icons are not added up as GIF frames are: the larger, 64 * 64 = 4096, is expected. Cut by a
    // single byte, this file must give nothing, whereas a cut GIF keeps its complete first frame.
    const ByteString ani = Ani({Icon(1, {IconDib(64, 64)}), Icon(2, {IconDib(37, 23)})});
    Bytes icoPastTheEnd;
    // The single entry claims 12 bytes at offset 4000, but the file ends after 6 + 16 + 12 = 34.
    icoPastTheEnd.Le16(0).Le16(1).Le16(1).Zeros(8).Le32(12).Le32(4000).Append(IconDib(16, 16));
    Bytes tiffWithoutHeight;
    tiffWithoutHeight.Text("II").Le16(42).Le32(8).Le16(1).Le16(256).Le16(3).Le32(1).Le16(37);
    tiffWithoutHeight.Zeros(2);
    // A side of zero or below, or one too large, must give no size rather than a count of zero or
    // a wrapped one. Counts need 64 bits: 65536 * 65536 is 2^32, which would be 0 in 32 bits, and
    // two sides of 2^31 make 2^62. For icons the embedded picture decides, not the directory, so
    // the PNG of 60000 by 60000 counts in full although its entry says 16 by 16.
    const std::vector<Header> cases = {
        // The frames, each larger than the 1 by 1 screen, are what the reader allocates.
        {"gif of two frames", PictureFormat::GIF, twoFrames, 851 + 100},
        {"gif cut in its second frame", PictureFormat::GIF, cutInSecondFrame, 851},
        {"gif without frames", PictureFormat::GIF, GifHeader(37, 23).U8(0x3B), std::nullopt},
        {"gif frame of no pixels", PictureFormat::GIF, GifHeader(37, 23).Append(GifFrame(0, 23)),
         std::nullopt},
        {"ico whose directory lies", PictureFormat::ICO, Icon(1, {Png(60000, 60000)}),
         60000LL * 60000},
        {"ico with the largest entry first", PictureFormat::ICO,
         Icon(1, {IconDib(64, 64), Png(37, 23)}), 4096},
        {"ico entry past the end", PictureFormat::ICO, icoPastTheEnd, std::nullopt},
        {"ani of two icons", PictureFormat::ANI, ani, 4096},
        {"ani cut in its second icon", PictureFormat::ANI, ByteString(ani.begin(), ani.end() - 1),
         std::nullopt},
        {"bmp of negative width", PictureFormat::BMP, Bmp(static_cast<std::uint32_t>(-37), 23),
         std::nullopt},
        {"bmp of no rows", PictureFormat::BMP, Bmp(37, 0), std::nullopt},
        {"png of no columns", PictureFormat::PNG, Png(0, 23), std::nullopt},
        {"psd of the longest sides", PictureFormat::PSD, Psd(1U << 31, 1U << 31), 1LL << 62},
        {"dds side beyond 2^31", PictureFormat::DDS, Dds(0xFFFFFFFF, 1), std::nullopt},
        {"dds of 2^32 pixels", PictureFormat::DDS, Dds(65536, 65536), 1LL << 32},
        {"tiff without a height", PictureFormat::TIFF, tiffWithoutHeight, std::nullopt},
        {"tiff directory past the end", PictureFormat::TIFF,
         Bytes().Text("MM").Be16(42).Be32(0xFFFFFFF0), std::nullopt},
        // A length below its own two bytes must not walk in place.
        {"jpeg segment of length 1", PictureFormat::JPEG, Jpeg(1, 23), std::nullopt},
        {"jpeg scan before a frame", PictureFormat::JPEG,
         Bytes().Raw({0xFF, 0xD8, 0xFF, 0xDA}).Be16(2).Append(Jpeg(16, 23)), std::nullopt},
        {"jpeg height left to a later marker", PictureFormat::JPEG, Jpeg(16, 0), std::nullopt},
        {"pcx right edge left of the left", PictureFormat::PCX,
         Bytes().Raw({10, 5, 1, 8}).Le16(10).Le16(0).Le16(9).Le16(22), std::nullopt},
        {"pnm side of twenty digits", PictureFormat::PNM,
         Bytes().Text("P6 99999999999999999999 1\n"), std::nullopt},
        {"webp lossy frame that is no key frame", PictureFormat::WEBP,
         WebP("VP8 ", Vp8FrameStart(0x11).Le16(37).Le16(23)), std::nullopt},
        {"png bytes read as jpeg", PictureFormat::JPEG, Png(37, 23), std::nullopt},
        {"exr, which its own library sizes", PictureFormat::EXR,
         Bytes().Raw({0x76, 0x2F, 0x31, 0x01}).Le32(2).Zeros(64), std::nullopt},
    };
    for (const Header& each : cases) {
        // Both sides are optionals, so an expected nullopt is met by no size and not by a size of
        // 0.
        EXPECT_EQ(DeclaredPixels(each.format, each.bytes.data(), each.bytes.size()), each.pixels)
            << each.name;
    }
}

// Which format the bytes are must never be in doubt: each header passes its
// own format's check and no other's, and sniffing finds it unless it is TGA.
TEST(PictureFormatTest, HeadersCarryOnlyTheirOwnSignature) {
    for (const Header& each : WellFormedHeaders()) {
        // Walks the enum by number, so a format takes part if its value lies from NONE to FONT.
        // NONE is included: no header may pass as NONE. Formats without a header in the list must
        // still reject all the others'.
        for (int i = static_cast<int>(PictureFormat::NONE);
             i <= static_cast<int>(PictureFormat::FONT); ++i) {
            const auto format = static_cast<PictureFormat>(i);
            EXPECT_EQ(HasSignatureOf(format, each.bytes.data(), each.bytes.size()),
                      format == each.format)
                << each.name << " checked as format " << i;
        }
        // TGA has no signature at its start, just fields with plausible values. That suffices to
        // confirm a format already expected, but not to recognise one among unknown bytes.
        const PictureFormat sniffed =
            each.format == PictureFormat::TGA ? PictureFormat::NONE : each.format;
        EXPECT_EQ(SniffPictureFormat(each.bytes.data(), each.bytes.size()), sniffed) << each.name;
    }
}

TEST(PictureFormatTest, SignaturesOfTextAndNearMisses) {
    const ByteString tga = Tga();
    // Changes one byte of a valid header, so that a case breaks a single rule. Offset 1 is the
    // colour map type, 2 the image type, 5 the low byte of the map's length, 12 that of the width
    // and 16 the pixel depth. As 37 fits in one byte, clearing offset 12 makes the width zero.
    const auto tgaWith = [&](std::size_t offset, unsigned char value) {
        ByteString changed = tga;
        changed[offset] = value;
        return changed;
    };
    // SVG is text, so a byte order mark, white space, a declaration and comments may precede its
    // element, but other text may not. The case with 5000 spaces expects the search to give up
    // before it gets that far.
    const struct {
        const char* name;
        PictureFormat format;
        ByteString bytes;
        bool matches;
    } cases[] = {
        {"tga of 17 bytes", PictureFormat::TGA, ByteString(tga.begin(), tga.end() - 1), false},
        {"tga of image type 4", PictureFormat::TGA, tgaWith(2, 4), false},
        {"tga of colour map type 2", PictureFormat::TGA, tgaWith(1, 2), false},
        {"tga with a colour map length but no map", PictureFormat::TGA, tgaWith(5, 16), false},
        {"tga of zero width", PictureFormat::TGA, tgaWith(12, 0), false},
        {"tga of 7-bit pixels", PictureFormat::TGA, tgaWith(16, 7), false},
        {"text read as tga", PictureFormat::TGA, Bytes().Text("\x01\x01\x01 plain text, not tga."),
         false},
        {"pcx of version 1", PictureFormat::PCX, Bytes().Raw({10, 1, 1, 8}), false},
        {"pcx not run-length encoded", PictureFormat::PCX, Bytes().Raw({10, 5, 2, 8}), false},
        {"pnm of kind 7", PictureFormat::PNM, Bytes().Text("P7\n"), false},
        {"pnm without a space after its kind", PictureFormat::PNM, Bytes().Text("P6x"), false},
        {"ico of no entries", PictureFormat::ICO, Bytes().Le16(0).Le16(1).Le16(0), false},
        {"psd of version 3", PictureFormat::PSD, Bytes().Text("8BPS").Be16(3), false},
        {"gif of an unknown version", PictureFormat::GIF, Bytes().Text("GIF88a"), false},
        {"xpm misspelt", PictureFormat::XPM, Bytes().Text("/* XPN */"), false},
        {"svg after a byte order mark", PictureFormat::SVG,
         Bytes().Text("\xEF\xBB\xBF\n  <svg width=\"1\"/>"), true},
        {"svg after a declaration", PictureFormat::SVG,
         Bytes().Text("<?xml version=\"1.0\"?>\n<!-- drawn -->\n<svg>"), true},
        {"svg element late", PictureFormat::SVG,
         Bytes().Text("<?xml version=\"1.0\"?>").Text(std::string(5000, ' ')).Text("<svg>"), false},
        {"html naming svg", PictureFormat::SVG, Bytes().Text("<html>svg</html>"), false},
        {"text before svg", PictureFormat::SVG, Bytes().Text("see <svg>"), false},
        {"radiance", PictureFormat::HDR, Bytes().Text("#?RADIANCE\n"), true},
        {"rgbe", PictureFormat::HDR, Bytes().Text("#?RGBE\n"), true},
        {"exr", PictureFormat::EXR, Bytes().Raw({0x76, 0x2F, 0x31, 0x01}).Le32(2), true},
        {"riff audio read as webp", PictureFormat::WEBP, Bytes().Text("RIFF").Le32(4).Text("WAVE"),
         false},
        {"no format", PictureFormat::NONE, Png(37, 23), false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(HasSignatureOf(each.format, each.bytes.data(), each.bytes.size()), each.matches)
            << each.name;
        // A failed match says nothing about sniffing: the PNG checked against NONE fails here, yet
        // sniffing it would rightly find PNG.
        if (each.matches) {
            EXPECT_EQ(SniffPictureFormat(each.bytes.data(), each.bytes.size()), each.format)
                << each.name;
        }
    }
    const ByteString text = Bytes().Text("plain text");
    EXPECT_EQ(SniffPictureFormat(text.data(), text.size()), PictureFormat::NONE);
}

// Every font format under every font extension, since files are named .ttf
// or .otf whatever their outlines; never sniffed, since no picture embeds one.
TEST(PictureFormatTest, FontSignatures) {
    // The first four bytes decide. What follows them in the accepted cases, such as the table
    // count of 17, is filler for the check.
    const struct {
        const char* name;
        ByteString bytes;
        bool matches;
    } cases[] = {
        {"truetype", Bytes().Raw({0, 1, 0, 0}).Be16(17), true},
        {"apple truetype", Bytes().Text("true").Be16(17), true},
        {"opentype with cff outlines", Bytes().Text("OTTO").Be16(17), true},
        {"collection", Bytes().Text("ttcf").Be32(0x10000), true},
        {"woff", Bytes().Text("wOFF").Raw({0, 1, 0, 0}), true},
        {"woff2", Bytes().Text("wOF2").Text("OTTO"), true},
        {"truetype cut short", Bytes().Raw({0, 1, 0}), false},
        {"sfnt version 2", Bytes().Raw({0, 2, 0, 0}), false},
        {"opentype misspelt", Bytes().Text("OTTo"), false},
        {"woff of an unknown version", Bytes().Text("wOF3"), false},
        {"a postscript font", Bytes().Text("%!PS-AdobeFont-1.0"), false},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(HasSignatureOf(PictureFormat::FONT, each.bytes.data(), each.bytes.size()),
                  each.matches)
            << each.name;
        // Expected for the accepted fonts as well as the rejected ones.
        EXPECT_EQ(SniffPictureFormat(each.bytes.data(), each.bytes.size()), PictureFormat::NONE)
            << each.name;
    }
}

TEST(PictureFormatTest, ExtensionsNameFormats) {
    // The lookup compares the whole extension as given, so "PNG" and ".png" find nothing while
    // "png" does. Sounds, videos and fonts have values in the same enum.
    const struct {
        PictureFormat format;
        std::vector<std::string> extensions;
    } cases[] = {
        {PictureFormat::PNG, {"png"}},
        {PictureFormat::JPEG, {"jpg", "jpeg", "jpe", "jfif"}},
        {PictureFormat::GIF, {"gif"}},
        {PictureFormat::BMP, {"bmp", "dib"}},
        {PictureFormat::TIFF, {"tif", "tiff"}},
        {PictureFormat::TGA, {"tga", "tpic", "icb", "vda", "vst"}},
        {PictureFormat::PCX, {"pcx"}},
        {PictureFormat::PNM, {"pnm", "pbm", "pgm", "ppm"}},
        {PictureFormat::ICO, {"ico"}},
        {PictureFormat::CUR, {"cur"}},
        {PictureFormat::ANI, {"ani"}},
        {PictureFormat::IFF, {"iff", "lbm", "ilbm"}},
        {PictureFormat::XPM, {"xpm"}},
        {PictureFormat::WEBP, {"webp"}},
        {PictureFormat::SVG, {"svg"}},
        {PictureFormat::DDS, {"dds"}},
        {PictureFormat::PSD, {"psd", "psb"}},
        {PictureFormat::EXR, {"exr"}},
        {PictureFormat::HDR, {"hdr"}},
        {PictureFormat::FONT, {"ttf", "otf", "woff", "woff2"}},
        {PictureFormat::SOUND,
         {"wav", "ogg", "oga", "mp3", "flac", "opus", "m4a", "aac", "aif", "aiff", "wma", "mid",
          "midi", "mod", "xm", "s3m", "it", "spx"}},
        {PictureFormat::VIDEO, {"ogv", "webm", "mkv", "mp4", "m4v", "avi", "mov", "mpg"}},
        // Callers lower the case and drop the period themselves.
        {PictureFormat::NONE, {"PNG", ".png", "", "bin", "pic"}},
    };
    for (const auto& each : cases) {
        for (const std::string& extension : each.extensions) {
            EXPECT_EQ(PictureFormatOfExtension(extension), each.format) << extension;
        }
    }
}

ByteString ReadFile(const std::filesystem::path& path) {
    // A file that cannot be opened yields no bytes instead of an error, and the signature check on
    // the result then fails. The buffer iterators read raw bytes, white space included.
    std::ifstream file(path, std::ios::binary);
    return ByteString(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Headers as a widely used writer lays them out, not only as these tests build them.
TEST(PictureSizeTest, PicturesWrittenByImageMagick) {
    // The shell's exit status tells whether the program exists; without it the test is skipped,
    // not failed.
    if (std::system("command -v convert >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    }
    // mkdtemp replaces the six X's in place, so it needs a writable string, and `folder` can be
    // made from it only afterwards.
    std::string folderName =
        (std::filesystem::temp_directory_path() / "picture_size_test.XXXXXX").string();
    ASSERT_NE(mkdtemp(folderName.data()), nullptr);
    const std::filesystem::path folder(folderName);
    std::string unwritten;
    for (const std::string extension : {"gif", "bmp", "tif", "tga", "pcx", "ppm", "ico", "xpm",
                                        "jpg", "webp", "png", "psd", "dds"}) {
        const std::filesystem::path path = folder / ("x." + extension);
        // The quotes keep a temporary path with spaces in it a single argument.
        const std::string command =
            "convert -size 37x23 xc:red '" + path.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            // Which formats convert can write depends on how it was built, so a refusal is noted
            // and the other formats are still checked.
            unwritten += " " + extension;
            continue;
        }
        const ByteString bytes = ReadFile(path);
        const PictureFormat format = PictureFormatOfExtension(extension);
        EXPECT_TRUE(HasSignatureOf(format, bytes.data(), bytes.size())) << extension;
        EXPECT_EQ(DeclaredPixels(format, bytes.data(), bytes.size()), 851) << extension;
    }
    // This has to come before GTEST_SKIP, which returns from the test. The loop uses EXPECT and
    // not ASSERT for the same reason: a failure must not leave the folder behind.
    std::filesystem::remove_all(folder);
    if (!unwritten.empty()) GTEST_SKIP() << "convert could not write" << unwritten;
}

}  // namespace
