#include "preview_process/pictures/gif_frames.h"

#include <optional>

namespace {

// GIF data comes in sub-blocks, each a length byte and that many bytes, ended
// by an empty one: the offset past the end, nothing when cut short.
std::optional<std::size_t> SkipSubBlocks(const HeaderBytes& file, std::size_t at) {
    while (const auto length = file.U8(at)) {
        at += 1 + *length;
        if (*length == 0) return at;
    }
    return std::nullopt;
}

std::size_t ColourTableBytes(std::uint32_t packedFields) {
    return (packedFields & 0x80) ? std::size_t(3) << ((packedFields & 7) + 1) : 0;
}

}  // namespace

void ForEachGifFrame(const HeaderBytes& file,
                     const std::function<void(std::uint32_t, std::uint32_t)>& frame) {
    const auto screenFields = file.U8(10);
    if (!screenFields) return;
    std::size_t at = 13 + ColourTableBytes(*screenFields);
    while (true) {
        std::optional<std::size_t> next;
        const auto introducer = file.U8(at);
        if (introducer == 0x21u) {
            next = SkipSubBlocks(file, at + 2);  // after the extension's label
        } else if (introducer == 0x2Cu) {
            const auto frameFields = file.U8(at + 9);
            const auto width = file.Le16(at + 5), height = file.Le16(at + 7);
            if (!frameFields || !width || !height) return;
            frame(*width, *height);
            // After the descriptor, its colour table and the LZW code size byte.
            next = SkipSubBlocks(file, at + 10 + ColourTableBytes(*frameFields) + 1);
        }
        if (!next) return;  // the trailer, damage or the end of the bytes
        at = *next;
    }
}
