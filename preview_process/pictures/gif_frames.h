#pragma once

#include <cstdint>
#include <functional>

#include "preview_process/pictures/header_bytes.h"

// Walks a GIF's blocks and calls `frame` with the width and height in each
// frame's descriptor, once it is read whole: a file cut short later still
// gives the frames before the cut. Stops at the trailer, damage or the end.
void ForEachGifFrame(const HeaderBytes& file,
                     const std::function<void(std::uint32_t, std::uint32_t)>& frame);
