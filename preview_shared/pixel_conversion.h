#pragma once

#include <cstddef>
#include <cstdint>

// Display conversions shared by the texture handlers.

// A linear light value shown on an 8-bit sRGB screen: clamped to [0, 1], then
// encoded with the sRGB curve. High dynamic range pictures thus show their
// [0, 1] range as it is and clip what lies above: the plain "standard" view
// of image editors, with no exposure change. NaN and negatives are black.
std::uint8_t LinearToSrgb8(float linear);

// A value in [0, 1] (alpha) as a byte, clamped, without the curve.
std::uint8_t UnitToByte(float unit);

// Colour that was multiplied by its alpha, back to straight colour; a fully
// transparent pixel keeps its colour.
std::uint8_t Unpremultiply(std::uint8_t colour, std::uint8_t alpha);

// Splits `pixels` RGBA pixels into the toolkit's RGB bytes and, unless
// `alpha` is null, its alpha bytes.
void SplitRgba(const std::uint8_t* rgba, std::size_t pixels, std::uint8_t* rgb,
               std::uint8_t* alpha);
