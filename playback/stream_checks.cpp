/*
 * Judges what the playback process sent by arithmetic and file queries, keeping no state but the
 * last accepted time. IsPlayableFormat has to pass first, because the other checks that take a
 * format compute with its fields as they stand.
 */
#include "playback/stream_checks.h"

#include <fcntl.h>
#include <sys/stat.h>

bool IsPlayableFormat(const StreamFormat& format) {
    if (format.hasAudio > 1 || format.hasVideo > 1 ||
        (format.hasAudio == 0 && format.hasVideo == 0)) {
        return false;
    }
    const bool audio =
        format.hasAudio == 0
            ? format.sampleFormat == 0 && format.rate == 0 && format.channels == 0
            : (format.sampleFormat == SAMPLES_S16 || format.sampleFormat == SAMPLES_S32 ||
               format.sampleFormat == SAMPLES_F32) &&
                  format.rate >= MIN_SAMPLE_RATE && format.rate <= MAX_SAMPLE_RATE &&
                  format.channels >= 1 && format.channels <= MAX_CHANNELS;
    const bool video = format.hasVideo == 0
                           ? format.width == 0 && format.height == 0 && format.frameSlots == 0
                           : format.width >= 1 && format.width <= MAX_FRAME_WIDTH &&
                                 format.height >= 1 && format.height <= MAX_FRAME_HEIGHT &&
                                 format.frameSlots == FRAME_SLOTS;
    return audio && video && format.duration >= -1;
}

std::size_t AudioFrameBytes(const StreamFormat& format) {
    return std::size_t(format.channels) * (format.sampleFormat == SAMPLES_S16 ? 2 : 4);
}

bool IsWholeAudio(const StreamFormat& format, std::size_t bytes) {
    // Stereo S16 has 4 bytes a frame, so 6 bytes are refused: 6 % 4 is 2. The hasAudio test comes
    // first because a video alone has 0 channels, and the remainder would divide by zero.
    return format.hasAudio == 1 && bytes > 0 && bytes <= MAX_AUDIO_BYTES &&
           bytes % AudioFrameBytes(format) == 0;
}

bool IsFrameMemory(int fd, const StreamFormat& format) {
    constexpr int SEALS = F_SEAL_SHRINK | F_SEAL_GROW;
    struct stat info;
    // Negative for a descriptor that takes no seals. The size is read once the seals are known to
    // hold, so it cannot change afterwards.
    const int seals = fcntl(fd, F_GET_SEALS);
    return seals >= 0 && (seals & SEALS) == SEALS && fstat(fd, &info) == 0 &&
           S_ISREG(info.st_mode) &&
           static_cast<std::size_t>(info.st_size) == FrameBytes(format) * format.frameSlots;
}

bool ForwardTimes::Accept(std::uint64_t time) {
    // Equal times pass; a refused one leaves m_last as it was.
    if (time < m_last || time > LATEST_STREAM_TIME) return false;
    m_last = time;
    return true;
}
