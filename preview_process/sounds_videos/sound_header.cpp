#include "preview_process/sounds_videos/sound_header.h"

#include <algorithm>

#include "preview_process/pictures/header_bytes.h"

namespace {

// Chunks of a RIFF or IFF file, after its 12-byte header: `chunk` is called
// with each one's identifier's offset and its data's offset and size, until
// it returns false or the bytes end. Chunks are padded to an even size.
// Returns where the walk ended: past the last chunk when it ran to the end.
template <typename Chunk>
std::size_t ForEachChunk(const HeaderBytes& file, bool bigEndian, Chunk chunk) {
    std::size_t at = 12;
    while (file.Has(at, 8)) {
        const std::uint32_t size = *(bigEndian ? file.Be32(at + 4) : file.Le32(at + 4));
        if (!chunk(at, at + 8, size)) break;
        at += 8 + std::size_t(size) + (size & 1);
    }
    return at;
}

bool IsWav(const HeaderBytes& file) {
    return file.Matches(0, "RIFF") && file.Matches(8, "WAVE");
}

const char* WavCodec(std::uint32_t formatTag) {
    switch (formatTag) {
        case 0x0001:
            return "PCM";
        case 0x0002:
        case 0x0011:
            return "ADPCM";
        case 0x0003:
            return "PCM float";
        case 0x0006:
            return "A-law";
        case 0x0007:
            return "\u00B5-law";
        case 0x0050:
        case 0x0055:
            return "MPEG audio";
        default:
            return "";
    }
}

SoundHeader ReadWav(const HeaderBytes& file) {
    SoundHeader header;
    ForEachChunk(file, false, [&](std::size_t id, std::size_t data, std::uint32_t size) {
        if (file.Matches(id, "fmt ")) {
            if (size < 16 || !file.Has(data, 16)) return false;
            std::uint32_t tag = file.Le16(data).value_or(0);
            // WAVE_FORMAT_EXTENSIBLE: the format is the sub-format's first two bytes.
            if (tag == 0xFFFE && size >= 26) tag = file.Le16(data + 24).value_or(0);
            header.codec = WavCodec(tag);
            if (tag != 0x0050 && tag != 0x0055) header.bitDepth = file.Le16(data + 14).value_or(0);
        } else if (file.Matches(id, "smpl") && size >= 36 + 24 && file.Le32(data + 28) > 0u) {
            // After the sampler's nine fields, the first loop: its cue, its
            // type, its first and its last frame.
            const auto start = file.Le32(data + 36 + 8), end = file.Le32(data + 36 + 12);
            if (start && end && *end >= *start) {
                header.loopStart = *start;
                header.loopEnd = std::int64_t(*end) + 1;
            }
        }
        return true;  // a `smpl` chunk may follow the data
    });
    return header;
}

SoundHeader ReadAiff(const HeaderBytes& file, bool compressed) {
    SoundHeader header;
    ForEachChunk(file, true, [&](std::size_t id, std::size_t data, std::uint32_t) {
        if (!file.Matches(id, "COMM")) return true;
        header.bitDepth = file.Be16(data + 6).value_or(0);
        header.codec = "PCM";
        // AIFF-C names its compression after the sample rate's ten bytes.
        if (compressed && file.Has(data + 18, 4)) {
            if (file.Matches(data + 18, "fl32") || file.Matches(data + 18, "fl64")) {
                header.codec = "PCM float";
            } else if (file.Matches(data + 18, "ulaw")) {
                header.codec = "\u00B5-law";
            } else if (file.Matches(data + 18, "alaw")) {
                header.codec = "A-law";
            } else if (!file.Matches(data + 18, "NONE") && !file.Matches(data + 18, "sowt") &&
                       !file.Matches(data + 18, "twos")) {
                header.codec.clear();
                header.bitDepth = 0;
            }
        }
        return false;
    });
    return header;
}

// STREAMINFO, always the first block: bits per sample less one in five
// bits across its bytes 12 and 13.
SoundHeader ReadFlac(const HeaderBytes& file) {
    SoundHeader header;
    const auto type = file.U8(4), high = file.U8(8 + 12), low = file.U8(8 + 13);
    if (!type || (*type & 0x7F) != 0 || !high || !low) return header;
    header.codec = "FLAC";
    header.bitDepth = (((*high & 1) << 4) | (*low >> 4)) + 1;
    return header;
}

}  // namespace

SoundHeader ReadSoundHeader(const unsigned char* bytes, std::size_t size) {
    const HeaderBytes file(bytes, size);
    if (IsWav(file)) return ReadWav(file);
    if (file.Matches(0, "FORM") && file.Matches(8, "AIFF")) return ReadAiff(file, false);
    if (file.Matches(0, "FORM") && file.Matches(8, "AIFC")) return ReadAiff(file, true);
    if (file.Matches(0, "fLaC")) return ReadFlac(file);
    return {};
}

std::size_t SizeWithoutAStrayEnd(const unsigned char* bytes, std::size_t size) {
    const HeaderBytes file(bytes, size);
    if (!IsWav(file)) return size;
    const std::size_t end =
        ForEachChunk(file, false, [](std::size_t, std::size_t, std::uint32_t) { return true; });
    return std::min(end, size);
}
