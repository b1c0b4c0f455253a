#pragma once

#include <cstddef>
#include <optional>

#include "preview_process/pictures/header_bytes.h"

// The offset of a JPEG's frame header (its SOFn marker), found by walking
// the markers before it; nothing when the picture data, the end or damage
// comes first.
std::optional<std::size_t> JpegFrameHeader(const HeaderBytes& file);
