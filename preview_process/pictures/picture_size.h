#pragma once

#include <cstddef>
#include <optional>

#include "preview_shared/picture_format.h"

// The pixels that decoding the file would allocate, read from its headers
// without decoding, so that a hostile header is refused before a decoder
// trusts it. Width times height; for GIF the sum over every frame (the
// toolkit's reader keeps them all); for ICO, CUR and ANI the largest entry,
// as each entry's own PNG or DIB header says, since the directory's one-byte
// sizes can lie.
// Nothing when the bytes are not of `format`, the header is cut short or
// damaged, or it declares a zero or negative size or a side beyond 2^31.
// EXR, HDR and SVG always give nothing: their own libraries report the size
// before they decode. So do fonts, whose specimen has a size of its own.
std::optional<long long> DeclaredPixels(PictureFormat format, const unsigned char* bytes,
                                        std::size_t size);
