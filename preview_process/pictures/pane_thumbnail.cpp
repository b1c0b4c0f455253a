/*
 * Fits a decoded picture into the thumbnail pane by averaging samples of it. For each axis Samples
 * works out once which of the picture's columns or rows feed each thumbnail pixel, and
 * PaneThumbnail then averages the points where the two lists cross. One thumbnail pixel so costs
 * at most 16 reads, however large the picture is.
 */
#include "preview_process/pictures/pane_thumbnail.h"

#include <algorithm>
#include <vector>

namespace {

// How many of the picture's pixels, at most, stand for one of the
// thumbnail's along each side.
constexpr int SAMPLES_PER_SIDE = 4;

// For each of the thumbnail's `to` columns (or rows), the picture's `from`
// columns it averages: up to SAMPLES_PER_SIDE spread evenly over its span.
std::vector<std::vector<int>> Samples(int from, int to) {
    std::vector<std::vector<int>> samples(static_cast<std::size_t>(to));
    for (int at = 0; at < to; ++at) {
        // Multiplied as long long before dividing, so the product cannot overflow an int. From 10
        // columns to 4, column 1 covers 10 / 4 = 2 up to 20 / 4 = 5: columns 2, 3 and 4.
        const long long first = static_cast<long long>(at) * from / to;
        // Enlarging can leave the span empty (from 2 to 5, column 1 runs from 0 to 0), so it is
        // widened to one column. Each list thus has a sample, and the mean below never divides by
        // zero.
        const long long end = std::max(first + 1, static_cast<long long>(at + 1) * from / to);
        const long long span = end - first;
        const int count = static_cast<int>(std::min<long long>(span, SAMPLES_PER_SIDE));
        // A span of 100 with 4 samples takes offsets 12, 37, 62 and 87.
        for (int sample = 0; sample < count; ++sample) {
            // The middle of each of `count` equal parts of the span.
            samples[at].push_back(static_cast<int>(first + (2 * sample + 1) * span / (2 * count)));
        }
    }
    return samples;
}

}  // namespace

bool PaneThumbnail(const PicturePixels& picture, PixelSize pane, PicturePixels& thumbnail) {
    const PixelSize size = FitThumbnail({picture.width, picture.height}, pane);
    if (!picture.rgb || size.width <= 0 || size.height <= 0 ||
        !thumbnail.Allocate(size.width, size.height, picture.hasAlpha)) {
        return false;
    }
    const std::vector<std::vector<int>> columns = Samples(picture.width, size.width);
    const std::vector<std::vector<int>> rows = Samples(picture.height, size.height);
    const auto pictureWidth = static_cast<std::size_t>(picture.width);
    unsigned char* rgb = thumbnail.rgb.get();
    unsigned char* alpha = thumbnail.alpha.get();
    for (const std::vector<int>& sourceRows : rows) {
        for (const std::vector<int>& sourceColumns : columns) {
            unsigned sums[4] = {0, 0, 0, 0};
            for (const int row : sourceRows) {
                const std::size_t rowStart = static_cast<std::size_t>(row) * pictureWidth;
                for (const int column : sourceColumns) {
                    const std::size_t at = rowStart + static_cast<std::size_t>(column);
                    for (int channel = 0; channel < 3; ++channel) {
                        sums[channel] += picture.rgb.get()[3 * at + channel];
                    }
                    if (alpha != nullptr) sums[3] += picture.alpha.get()[at];
                }
            }
            const unsigned count = static_cast<unsigned>(sourceRows.size() * sourceColumns.size());
            // Adding half the count rounds to nearest: a sum of 10 over 4 samples gives 12 / 4 =
            // 3, where plain division gives 2.
            for (int channel = 0; channel < 3; ++channel) {
                *rgb++ = static_cast<unsigned char>((sums[channel] + count / 2) / count);
            }
            if (alpha != nullptr)
                *alpha++ = static_cast<unsigned char>((sums[3] + count / 2) / count);
        }
    }
    return true;
}
