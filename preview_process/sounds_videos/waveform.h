#pragma once

#include <cstddef>
#include <vector>

#include "preview_shared/picture_pixels.h"

// The outline of a sound, gathered while it is decoded: the lowest and the
// highest sample of each channel in each short block of frames, so that a
// sound of any length fits in little memory and its length need not be
// known in advance.
class WaveformPeaks {
  public:
    // `channels` is 1 or 2; `framesPerBlock` at least 1.
    WaveformPeaks(int channels, std::size_t framesPerBlock);

    // Takes `frames` frames of interleaved samples in -1..1.
    void Add(const float* samples, std::size_t frames);
    std::size_t Frames() const { return m_frames; }

    // Draws the peaks of each pixel column, dark on light, the channels one
    // above the other; false when there is nothing to draw or no room.
    bool Draw(int width, int height, PicturePixels& pixels) const;

  private:
    struct Span {
        float low;
        float high;
    };
    // The span of `channel` over the blocks [first, last).
    Span SpanOf(int channel, std::size_t first, std::size_t last) const;

    int m_channels;
    std::size_t m_framesPerBlock;
    std::size_t m_frames = 0;
    std::vector<Span> m_blocks;  // a span per channel per block
};
