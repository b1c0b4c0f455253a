#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// What a previewed picture, sound, video or font is, as the preview process
// read it from the file's headers or from the decode it ran anyway. Every
// field is the process's claim: the window checks it before it shows it.
enum FactsKind : std::uint32_t {
    FACTS_NONE = 0,
    FACTS_PICTURE = 1,
    FACTS_SOUND = 2,
    FACTS_VIDEO = 3,
    FACTS_FONT = 4,
};

struct FileFacts {
    std::uint32_t kind;
    // Pictures (an SVG's own size) and videos.
    std::uint32_t width;
    std::uint32_t height;
    // Pictures; each 0 where the format has none.
    std::uint32_t hasAlpha;
    std::uint32_t mipLevels;
    std::uint32_t arrayLayers;
    std::uint32_t cubeFaces;  // 6 for a cube map
    std::uint32_t frames;     // of an animation
    // Sounds and videos; -1 when the file does not tell.
    std::int64_t lengthMicroseconds;
    // Sounds.
    std::uint32_t sampleRate;
    std::uint32_t channels;
    std::uint32_t bitDepth;  // 0 where the codec has none
    std::int64_t loopStart;  // in sample frames; -1 for no loop
    std::int64_t loopEnd;
    // Videos; a rate of 0/1 is a variable one.
    std::uint32_t frameRateNumerator;
    std::uint32_t frameRateDenominator;
    std::uint32_t hasSound;
    // Fonts.
    std::uint32_t glyphs;
    std::uint32_t faces;
    // Terminated UTF-8 texts. A picture's format and encoding ("PNG 8-bit
    // RGBA"), a sound's or a video's codec.
    char encoding[64];
    // A font's faces, each "family style", one per line.
    char names[256];
    // A variable font's axes, their tags apart by spaces.
    char axes[64];
};

// Writes `text` (UTF-8) into one of the texts above, terminated, cut at the
// start of a character where it is too long.
void SetFactsText(char* field, std::size_t capacity, const std::string& text);
template <std::size_t N>
void SetFactsText(char (&field)[N], const std::string& text) {
    SetFactsText(field, N, text);
}
