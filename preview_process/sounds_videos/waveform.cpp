/*
 * Reduces sound to the lowest and highest sample of each block and channel, and draws these as a
 * waveform. Add takes pieces of any length, since the frame count and the open block carry over
 * between calls. Draw gives each column the joint span of the blocks it covers, in one band per
 * channel.
 */
#include "preview_process/sounds_videos/waveform.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr unsigned char PAPER[3] = {0xF4, 0xF3, 0xEE};
constexpr unsigned char INK[3] = {0x2A, 0x2E, 0x3A};

float Clamped(float sample) {
    // NaN compares false both ways and becomes silence.
    if (!(sample > -1.0f)) return sample < 0.0f ? -1.0f : 0.0f;
    return std::min(sample, 1.0f);
}

// The row of `value` in a band of `rows` rows from `top`, 1 at the top.
int RowOf(float value, int top, int rows) {
    // With 101 rows, 1 gives row 0, 0 gives row 50 and -1 gives row 100. `rows` must be at least
    // 1, which Draw ensures by refusing a height below the channel count.
    const float fromTop = (1.0f - value) * 0.5f * static_cast<float>(rows - 1);
    return top + std::clamp(static_cast<int>(fromTop + 0.5f), 0, rows - 1);
}

}  // namespace

// At least 1, since Add divides by it: a rate of 800 makes DecodePeaks pass 0.
WaveformPeaks::WaveformPeaks(int channels, std::size_t framesPerBlock)
    : m_channels(channels), m_framesPerBlock(std::max<std::size_t>(1, framesPerBlock)) {}

void WaveformPeaks::Add(const float* samples, std::size_t frames) {
    for (std::size_t frame = 0; frame < frames; ++frame, ++m_frames) {
        if (m_frames % m_framesPerBlock == 0) {
            for (int channel = 0; channel < m_channels; ++channel) {
                // A block starts from its first sample, not from 0, so a sound that stays above 0
                // keeps its true low.
                const float first = Clamped(samples[frame * m_channels + channel]);
                m_blocks.push_back({first, first});
            }
        }
        // Taken after the push, which may move the blocks.
        Span* block = &m_blocks[m_blocks.size() - m_channels];
        for (int channel = 0; channel < m_channels; ++channel) {
            const float sample = Clamped(samples[frame * m_channels + channel]);
            block[channel].low = std::min(block[channel].low, sample);
            block[channel].high = std::max(block[channel].high, sample);
        }
    }
}

WaveformPeaks::Span WaveformPeaks::SpanOf(int channel, std::size_t first, std::size_t last) const {
    Span span = m_blocks[first * m_channels + channel];
    for (std::size_t block = first + 1; block < last; ++block) {
        span.low = std::min(span.low, m_blocks[block * m_channels + channel].low);
        span.high = std::max(span.high, m_blocks[block * m_channels + channel].high);
    }
    return span;
}

bool WaveformPeaks::Draw(int width, int height, PicturePixels& pixels) const {
    const std::size_t blocks = m_blocks.size() / m_channels;
    if (blocks == 0 || height < m_channels || !pixels.Allocate(width, height, false)) return false;
    unsigned char* rgb = pixels.rgb.get();
    for (std::size_t i = 0; i < pixels.PixelCount(); ++i) std::memcpy(rgb + 3 * i, PAPER, 3);
    const auto columns = static_cast<std::size_t>(width);
    for (std::size_t column = 0; column < columns; ++column) {
        // A sound shorter than the pane has fewer blocks than columns: a
        // block then spans several columns.
        const std::size_t first = std::min(column * blocks / columns, blocks - 1);
        // Ten blocks on four columns: column 1 takes blocks 2 to 4. Three blocks on six columns:
        // columns 0 and 1 both take block 0.
        const std::size_t last = std::max(first + 1, (column + 1) * blocks / columns);
        for (int channel = 0; channel < m_channels; ++channel) {
            const int top = channel * height / m_channels;
            const int rows = (channel + 1) * height / m_channels - top;
            const Span span = SpanOf(channel, first, last);
            // Both ends are included, so silence still inks one row.
            for (int row = RowOf(span.high, top, rows); row <= RowOf(span.low, top, rows); ++row) {
                std::memcpy(rgb + 3 * (static_cast<std::size_t>(row) * columns + column), INK, 3);
            }
        }
    }
    return true;
}
