// What a WAV, AIFF or FLAC header says of its codec and depth, read from
// headers as real files lay them out; a header cut short says nothing.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "preview_process/sounds_videos/sound_header.h"

namespace {

std::string Le(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string Be(std::uint32_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A WAV whose fmt chunk has `tag` and `bits`; an extensible one names its
// format in its sub-format's first two bytes.
std::string Wav(std::uint32_t tag, std::uint32_t bits, std::uint32_t subFormat = 0) {
    std::string format =
        Le(tag, 2) + Le(2, 2) + Le(48000, 4) + Le(48000 * 6, 4) + Le(6, 2) + Le(bits, 2);
    if (tag == 0xFFFE)
        format += Le(22, 2) + Le(bits, 2) + Le(3, 4) + Le(subFormat, 2) + std::string(14, '\x10');
    const std::string chunks = "fmt " + Le(format.size(), 4) + format + "data" + Le(0, 4);
    return "RIFF" + Le(4 + chunks.size(), 4) + "WAVE" + chunks;
}

std::string Aifc(const std::string& compression) {
    const std::string common = Be(2, 2) + Be(1000, 4) + Be(16, 2) +
                               std::string("\x40\x0E\xAC\x44", 4) + std::string(6, '\0') +
                               compression + std::string("\0", 1) + std::string(1, '\0');
    const std::string chunks = "COMM" + Be(common.size(), 4) + common;
    return "FORM" + Be(4 + chunks.size(), 4) + "AIFC" + chunks;
}

// STREAMINFO of a 44.1 kHz stereo stream of 24 bits a sample.
std::string Flac() {
    return std::string("fLaC\x80\0\0\x22", 8) + std::string(10, '\0') +
           std::string("\x0A\xC4\x43\x70", 4) + std::string(20, '\0');
}

TEST(SoundHeaderTest, CodecAndDepthComeFromTheContainersHeader) {
    const struct {
        const char* name;
        std::string bytes;
        const char* codec;
        std::uint32_t bitDepth;
    } cases[] = {
        {"WAV PCM", Wav(1, 16), "PCM", 16},
        {"WAV extensible 24-bit PCM", Wav(0xFFFE, 24, 1), "PCM", 24},
        {"WAV extensible float", Wav(0xFFFE, 32, 3), "PCM float", 32},
        {"WAV holding MP3", Wav(0x55, 0), "MPEG audio", 0},
        {"AIFF-C little-endian PCM", Aifc("sowt"), "PCM", 16},
        {"AIFF-C IMA ADPCM", Aifc("ima4"), "", 0},
        {"FLAC", Flac(), "FLAC", 24},
        {"WAV cut inside its fmt chunk", Wav(1, 16).substr(0, 24), "", 0},
        {"FLAC cut inside STREAMINFO", Flac().substr(0, 18), "", 0},
        {"no container of these", std::string("OggS") + std::string(60, '\0'), "", 0},
    };
    for (const auto& example : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(example.bytes.data());
        const SoundHeader header = ReadSoundHeader(bytes, example.bytes.size());
        EXPECT_EQ(header.codec, example.codec) << example.name;
        EXPECT_EQ(header.bitDepth, example.bitDepth) << example.name;
        EXPECT_EQ(header.loopStart, -1) << example.name;
    }
}

// What follows a WAV's last chunk, too short for a chunk header, is left out
// of what its demuxer reads: wavparse stops there, or waits.
TEST(SoundHeaderTest, AWavsStrayEndIsLeftOut) {
    const std::string wav = Wav(1, 16);  // its data chunk empty, the last
    const std::string promisingSamples = wav.substr(0, wav.size() - 4) + Le(8, 4);
    const struct {
        const char* name;
        std::string bytes;
        std::size_t played;
    } cases[] = {
        {"a whole WAV", wav, wav.size()},
        {"one byte after its last chunk", wav + '\0', wav.size()},
        {"seven bytes after it", wav + std::string(7, '\0'), wav.size()},
        {"a whole empty chunk after it", wav + "junk" + std::string(4, '\0'), wav.size() + 8},
        {"its data chunk cut short", promisingSamples + std::string(3, '\0'), wav.size() + 3},
        {"an AIFF-C with a byte after it", Aifc("NONE") + '\0', Aifc("NONE").size() + 1},
    };
    for (const auto& example : cases) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(example.bytes.data());
        EXPECT_EQ(SizeWithoutAStrayEnd(bytes, example.bytes.size()), example.played)
            << example.name;
    }
}

}  // namespace
