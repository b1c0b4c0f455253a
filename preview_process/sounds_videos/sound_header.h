#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a WAV, AIFF or FLAC file's header says that its decoder does not
// pass on: the codec as the container names it, the bits per sample, and a
// WAV's first sampler loop (its `smpl` chunk). Nothing for other formats,
// or for a header cut short.
struct SoundHeader {
    std::string codec;
    std::uint32_t bitDepth = 0;
    std::int64_t loopStart = -1;  // in sample frames
    std::int64_t loopEnd = -1;    // past the loop's last frame
};

SoundHeader ReadSoundHeader(const unsigned char* bytes, std::size_t size);

// The size of the file without what follows its last chunk when that is
// less than a chunk header: many real WAVs end in one stray byte, at which
// the demuxer stops without the samples, or waits for good.
std::size_t SizeWithoutAStrayEnd(const unsigned char* bytes, std::size_t size);
