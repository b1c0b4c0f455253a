#include "preview_process/pictures/jpeg_frame_header.h"

#include <cstdint>

namespace {

bool IsStartOfFrame(std::uint32_t marker) {
    // C4, C8 and CC share the range but are tables and a reserved marker.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Markers without a length: TEM, the restart markers and the start of image.
bool IsStandaloneMarker(std::uint32_t marker) {
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

}  // namespace

std::optional<std::size_t> JpegFrameHeader(const HeaderBytes& file) {
    std::size_t at = 2;
    while (file.U8(at) == 0xFFu) {
        while (file.U8(at + 1) == 0xFFu) ++at;  // fill bytes before the marker
        const auto marker = file.U8(at + 1);
        if (!marker) return std::nullopt;
        if (IsStartOfFrame(*marker)) return at;
        if (IsStandaloneMarker(*marker)) {
            at += 2;
            continue;
        }
        // The picture data or the end, with no frame header before them.
        if (*marker == 0xDA || *marker == 0xD9) return std::nullopt;
        // A length below its own two bytes lands on them, no marker: the walk ends.
        const auto length = file.Be16(at + 2);
        if (!length) return std::nullopt;
        at += 2 + *length;
    }
    return std::nullopt;
}
