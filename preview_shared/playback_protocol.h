#pragma once

#include <cstddef>
#include <cstdint>

// The messages between the program and its playback process: the preview
// program started with PLAYBACK_ARGUMENT, confined as the preview process
// is. It decodes one sound or video at a time and sends it as raw samples
// and frames, which the program checks and plays without any decoder of
// its own. The socket keeps message boundaries; the file travels as a
// descriptor beside PLAYBACK_PLAY, the frames' shared memory beside
// STREAM_FORMAT. The process starts with the preview process's ready
// answer (PreviewAnswer), and every message after it names its stream.
constexpr const char* PLAYBACK_ARGUMENT = "--playback";

enum PlaybackCommandKind : std::uint32_t {
    PLAYBACK_PLAY = 1,        // stream the attached file from its start as stream `id`
    PLAYBACK_STOP = 2,        // stream `id` ends: nothing more of it is wanted
    PLAYBACK_FRAME_DONE = 3,  // stream `id`'s frame slot `slot` is free again
};

struct PlaybackCommand {
    std::uint32_t id;
    std::uint32_t kind;
    std::uint32_t slot;
};

enum StreamMessageKind : std::uint32_t {
    STREAM_FORMAT = 1,  // first: what the stream holds (`format`)
    STREAM_AUDIO = 2,   // samples at `time`, after the header
    STREAM_VIDEO = 3,   // the frame at `time`, in frame slot `slot`
    STREAM_END = 4,     // nothing follows
    STREAM_FAILED = 5,  // no sound or video could be decoded; nothing follows
};

// Samples are interleaved, in the machine's own byte order.
enum StreamSampleFormat : std::uint32_t {
    SAMPLES_S16 = 1,
    SAMPLES_S32 = 2,
    SAMPLES_F32 = 3,
};

struct StreamFormat {
    std::uint32_t hasAudio;
    std::uint32_t sampleFormat;  // a StreamSampleFormat
    std::uint32_t rate;          // frames per second
    std::uint32_t channels;
    std::uint32_t hasVideo;
    // Frames are FRAME_BYTES_PER_PIXEL bytes a pixel, blue, green, red and
    // one unused, row after row without padding, with square pixels; the
    // slots lie one after the other in the shared memory.
    std::uint32_t width;
    std::uint32_t height;
    std::uint32_t frameSlots;
    std::int64_t duration;  // in nanoseconds; -1 when unknown
};

struct StreamMessage {
    std::uint32_t id;
    std::uint32_t kind;  // a StreamMessageKind
    std::uint64_t time;  // nanoseconds from the stream's start
    std::uint32_t slot;
    std::uint32_t reserved;
    StreamFormat format;  // with STREAM_FORMAT; zero otherwise
};

// What the program accepts, and the process makes of any stream.
constexpr std::uint32_t MIN_SAMPLE_RATE = 8000;
constexpr std::uint32_t MAX_SAMPLE_RATE = 192000;
constexpr std::uint32_t MAX_CHANNELS = 8;
constexpr std::uint32_t MAX_FRAME_WIDTH = 1920;
constexpr std::uint32_t MAX_FRAME_HEIGHT = 1080;
constexpr std::uint32_t FRAME_BYTES_PER_PIXEL = 4;
constexpr std::uint32_t FRAME_SLOTS = 2;
// Samples per message, at most: well within a local socket's buffer.
constexpr std::size_t MAX_AUDIO_BYTES = 32 * 1024;
// Later than this is no time of any stream: a day.
constexpr std::uint64_t LATEST_STREAM_TIME = 24ULL * 3600 * 1000000000ULL;

// The bytes of one frame of `format`'s video.
inline std::size_t FrameBytes(const StreamFormat& format) {
    return std::size_t(format.width) * format.height * FRAME_BYTES_PER_PIXEL;
}
