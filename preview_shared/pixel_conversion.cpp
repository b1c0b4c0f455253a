/*
 * Converts samples for display: linear or unit floats to bytes through lookup tables,
 * premultiplied bytes back to straight ones, and RGBA into separate planes. The two float
 * functions share TableOf, which runs a conversion once for each half-float bit pattern.
 */
#include "preview_shared/pixel_conversion.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <Imath/half.h>

namespace {

// The value rounded to a half float indexes a table with an entry for every
// half: one lookup a channel, exact to the half's precision.
template <typename Convert>
std::array<std::uint8_t, 65536> TableOf(Convert convert) {
    std::array<std::uint8_t, 65536> table{};
    for (std::uint32_t bits = 0; bits < table.size(); ++bits) {
        Imath::half value;
        value.setBits(static_cast<std::uint16_t>(bits));
        float linear = static_cast<float>(value);
        // Written as a negated test so that NaN, which fails every comparison, also becomes zero.
        if (!(linear > 0.0f)) linear = 0.0f;
        table[bits] = convert(std::min(linear, 1.0f));
    }
    return table;
}

std::uint8_t Round8(float unit) {
    return static_cast<std::uint8_t>(std::lround(unit * 255.0f));
}

std::uint16_t HalfBits(float value) {
    // Values too large for a half round to infinity, whose table entry is that of 1.
    return Imath::half(value).bits();
}

}  // namespace

std::uint8_t LinearToSrgb8(float linear) {
    // Filled on the first call, so the power function is not run for each sample.
    static const auto table = TableOf([](float value) {
        return Round8(value <= 0.0031308f ? 12.92f * value
                                          : 1.055f * std::pow(value, 1.0f / 2.4f) - 0.055f);
    });
    return table[HalfBits(linear)];
}

std::uint8_t UnitToByte(float unit) {
    static const auto table = TableOf(Round8);
    return table[HalfBits(unit)];
}

std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha) {
    if (alpha == 0) return colour;
    // Half of alpha is added to round to nearest: 64 at alpha 128 gives 16384 / 128 = 128. Colour
    // above its alpha would pass 255, hence the cap.
    return static_cast<std::uint8_t>(std::min(255, (colour * 255 + alpha / 2) / alpha));
}

void SplitRgba(const std::uint8_t* rgba, std::size_t pixels, std::uint8_t* rgb,
               std::uint8_t* alpha) {
    for (std::size_t i = 0; i < pixels; ++i) {
        rgb[3 * i] = rgba[4 * i];
        rgb[3 * i + 1] = rgba[4 * i + 1];
        rgb[3 * i + 2] = rgba[4 * i + 2];
        if (alpha != nullptr) alpha[i] = rgba[4 * i + 3];
    }
}
