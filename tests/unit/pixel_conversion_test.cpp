/*
 * Checks the arithmetic that turns floating-point, premultiplied and interleaved pixels into
 * separate 8-bit colour and alpha, chiefly at its limits and roundings.
 */
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "preview_shared/pixel_conversion.h"

namespace {

// Linear light on the screen: the sRGB curve over [0, 1], clipped above.
TEST(PixelConversionTest, LinearLightIsEncodedWithTheSrgbCurveAndClipped) {
    // 0.0031308 is where the curve's straight part ends: 12.92 * 0.0031308 * 255 is about 10.3,
    // hence 10. NaN must become 0.
    const struct {
        float linear;
        int byte;
    } cases[] = {
        {0.0f, 0},
        {0.0031308f, 10},
        {0.2158f, 128},
        {0.5f, 188},
        {1.0f, 255},
        {4.0f, 255},
        {-1.0f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 255},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(LinearToSrgb8(each.linear), each.byte) << each.linear;
    }
    // No curve here: 0.5 * 255 = 127.5 rounds up to 128, where LinearToSrgb8 gives 188.
    EXPECT_EQ(UnitToByte(0.5f), 128);
    EXPECT_EQ(UnitToByte(2.0f), 255);
    EXPECT_EQ(UnitToByte(-0.5f), 0);
}

TEST(PixelConversionTest, PremultipliedColourComesBackStraight) {
    // 64 * 255 / 128 = 127.5, rounded up.
    EXPECT_EQ(Unpremultiply(64, 128), 128);
    EXPECT_EQ(Unpremultiply(128, 128), 255);
    EXPECT_EQ(Unpremultiply(200, 255), 200);
    EXPECT_EQ(Unpremultiply(90, 0), 90);      // fully transparent: left as it is
    EXPECT_EQ(Unpremultiply(200, 100), 255);  // inconsistent input stays in range
}

TEST(PixelConversionTest, RgbaSplitsIntoColourAndAlpha) {
    const std::uint8_t rgba[] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::uint8_t rgb[6] = {}, alpha[2] = {};
    // The 2 counts pixels, not bytes.
    SplitRgba(rgba, 2, rgb, alpha);
    EXPECT_EQ(std::vector<int>(rgb, rgb + 6), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    EXPECT_EQ(std::vector<int>(alpha, alpha + 2), (std::vector<int>{4, 8}));
    std::uint8_t rgbOnly[6] = {};
    // Without an alpha buffer the colours must still be written.
    SplitRgba(rgba, 2, rgbOnly, nullptr);
    EXPECT_EQ(rgbOnly[5], 7);
}

}  // namespace
