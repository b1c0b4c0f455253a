/*
 * Turns an encoded picture held in memory into RGB and alpha bytes through a named OpenImageIO
 * reader. DecodeWithOiio opens the bytes, checks the size and allocates the picture; ReadBands
 * then reads a band of rows at a time and StoreRows writes it out, with the conversion passed in
 * as two small functions, one pair for float and one for 8-bit samples. The same ChannelLayout
 * must serve the reading and the storing, since it sets the distance between pixels in the
 * samples.
 */
#include "preview_process/textures/oiio_decode.h"

#include <algorithm>
#include <memory>

#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imageio.h>

#include "preview_shared/pixel_conversion.h"

namespace {

// Where the file's channels are: the colour (one grey or three) and alpha.
struct ChannelLayout {
    int colour = 3;
    // -1 stands for no alpha; alpha + 1 is then zero and count() is the colour count alone.
    int alpha = -1;
    // Channels to read from channel 0 on, gaps included: RGB with alpha at 3 gives 4, grey with
    // alpha at 2 gives 3.
    int count() const { return std::max(colour, alpha + 1); }
};

ChannelLayout LayoutOf(const OIIO::ImageSpec& header) {
    ChannelLayout layout;
    layout.colour = header.nchannels >= 3 ? 3 : 1;
    if (header.alpha_channel >= 0 && header.alpha_channel < 4) {
        layout.alpha = header.alpha_channel;
    } else if (header.nchannels == 2 || header.nchannels == 4) {
        // Two or four channels without a usable alpha mark are taken as grey or RGB with alpha
        // last.
        layout.alpha = header.nchannels - 1;
    }
    // Alpha among the first three channels leaves no room for RGB, so channel 0 is shown as grey:
    // three channels with alpha at 1 give colour 1 and count() 2.
    if (layout.alpha >= 0 && layout.alpha < layout.colour) layout.colour = 1;
    return layout;
}

bool IsFloatingPoint(const OIIO::TypeDesc& type) {
    return type.basetype == OIIO::TypeDesc::HALF || type.basetype == OIIO::TypeDesc::FLOAT ||
           type.basetype == OIIO::TypeDesc::DOUBLE;
}

// Copies `rows` rows of read pixels into the picture, from row `firstRow`.
template <typename Sample, typename Colour, typename Alpha>
void StoreRows(const std::vector<Sample>& samples, const ChannelLayout& layout, int width,
               int firstRow, int rows, PicturePixels& pixels, Colour colour, Alpha alpha) {
    const int stride = layout.count();
    unsigned char* rgb = pixels.rgb.get() + 3 * static_cast<std::size_t>(firstRow) * width;
    unsigned char* alphaOut =
        pixels.hasAlpha ? pixels.alpha.get() + static_cast<std::size_t>(firstRow) * width : nullptr;
    const std::size_t count = static_cast<std::size_t>(rows) * width;
    for (std::size_t i = 0; i < count; ++i) {
        const Sample* pixel = &samples[i * stride];
        // Zero when there is no alpha, so the colour function must check before it divides by it.
        const Sample a = layout.alpha >= 0 ? pixel[layout.alpha] : Sample();
        for (int c = 0; c < 3; ++c) {
            rgb[3 * i + c] = colour(pixel[layout.colour == 3 ? c : 0], a);
        }
        if (alphaOut != nullptr) alphaOut[i] = alpha(a);
    }
}

// Reads the picture in bands of rows, so that the temporary samples stay
// small and a superseded decode stops between bands.
template <typename Sample, typename Colour, typename Alpha>
bool ReadBands(OIIO::ImageInput& input, const OIIO::ImageSpec& header, const ChannelLayout& layout,
               OIIO::TypeDesc type, PicturePixels& pixels, const StopRequest& stop, Colour colour,
               Alpha alpha) {
    // Tiled files are read in whole rows of tiles, so the band is the tile height; otherwise 150
    // rows come as 64, 64 and 22.
    const int band = header.tile_height > 0 ? header.tile_height : 64;
    std::vector<Sample> samples(static_cast<std::size_t>(band) * header.width * layout.count());
    for (int row = 0; row < header.height; row += band) {
        if (stop()) return false;
        const int rows = std::min(band, header.height - row);
        // The file's rows may start at an origin other than zero, while the picture's rows count
        // from zero.
        const int y = header.y + row;
        const bool read =
            header.tile_width > 0
                ? input.read_tiles(0, 0, header.x, header.x + header.width, y, y + rows, header.z,
                                   header.z + 1, 0, layout.count(), type, samples.data())
                : input.read_scanlines(0, 0, y, y + rows, header.z, 0, layout.count(), type,
                                       samples.data());
        // Earlier bands are already stored, so after false the picture is allocated but partly
        // unset.
        if (!read) return false;
        StoreRows(samples, layout, header.width, row, rows, pixels, colour, alpha);
    }
    return true;
}

}  // namespace

bool DecodeWithOiio(const std::string& format, const unsigned char* bytes, std::size_t size,
                    PicturePixels& pixels, const StopRequest& stop) {
    if (size == 0) return false;
    OIIO::Filesystem::IOMemReader reader(bytes, size);
    // The attribute below carries the address of this pointer. The reader and the pointer are
    // declared before `input`, so they outlive it.
    OIIO::Filesystem::IOProxy* proxy = &reader;
    OIIO::ImageSpec config;
    config.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &proxy);
    // Straight alpha where the file has it, so that nothing is divided twice.
    config.attribute("oiio:UnassociatedAlpha", 1);
    std::unique_ptr<OIIO::ImageInput> input = OIIO::ImageInput::create(format);
    OIIO::ImageSpec header;
    if (!input || !input->open("memory." + format, header, config)) {
        // Read so that the library keeps no message for later.
        if (input) input->geterror();
        OIIO::geterror();
        return false;
    }
    // A cube map comes as its six faces stacked, +X first: the first face shows.
    if (header.get_string_attribute("textureformat") == "CubeFace Environment") {
        header.height = std::min(header.height, header.full_height);
    }
    // Widened before multiplying, so that two large sides cannot overflow int ahead of the limit
    // check.
    const long long count = static_cast<long long>(header.width) * header.height;
    if (header.width <= 0 || header.height <= 0 || count > MAX_PICTURE_PIXELS || header.depth > 1) {
        return false;
    }
    const ChannelLayout layout = LayoutOf(header);
    // A header without this attribute is taken to hold colour already multiplied by alpha.
    const bool associated = header.get_int_attribute("oiio:UnassociatedAlpha", 0) == 0;
    if (!pixels.Allocate(header.width, header.height, layout.alpha >= 0)) return false;

    bool read;
    // Floating-point samples are taken as linear light and go through the sRGB curve; other types
    // are asked for as 8-bit and keep their encoding.
    if (IsFloatingPoint(header.format)) {
        read = ReadBands<float>(
            *input, header, layout, OIIO::TypeDesc::FLOAT, pixels, stop,
            [associated](float c, float a) {
                // The division comes before the curve, which is not linear: 0.25 at alpha 0.5
                // becomes 0.5 and then 188.
                return LinearToSrgb8(associated && a > 0.0f ? c / a : c);
            },
            [](float a) { return UnitToByte(a); });
    } else {
        read = ReadBands<unsigned char>(
            *input, header, layout, OIIO::TypeDesc::UINT8, pixels, stop,
            [associated, &layout](unsigned char c, unsigned char a) {
                return associated && layout.alpha >= 0 ? Unpremultiply(c, a) : c;
            },
            [](unsigned char a) { return a; });
    }
    input->geterror();
    return read;
}
