#include "preview_process/sounds_videos/media_decode.h"

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "preview_process/sounds_videos/gst_pipeline.h"
#include "preview_process/sounds_videos/sound_header.h"
#include "preview_process/sounds_videos/waveform.h"
#include "preview_shared/thumbnail_fit.h"

namespace {

constexpr guint64 LONGEST_SOUND_SECONDS = 10 * 60;

// Accurate: the frame at the time, not the key frame before it, which may
// well be the first.
bool Seek(GstElement* pipeline, gint64 time) {
    return gst_element_seek_simple(
        pipeline, GST_FORMAT_TIME,
        static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), time);
}

bool Fit(const GstSample* sample, int width, int height, PicturePixels& pixels) {
    GstVideoInfo in;
    if (!gst_video_info_from_caps(&in, gst_sample_get_caps(const_cast<GstSample*>(sample)))) {
        return false;
    }
    // Shown as its pixel aspect ratio says, as the media control shows it.
    long long shownWidth = GST_VIDEO_INFO_WIDTH(&in);
    if (GST_VIDEO_INFO_PAR_N(&in) > 0 && GST_VIDEO_INFO_PAR_D(&in) > 0) {
        shownWidth = shownWidth * GST_VIDEO_INFO_PAR_N(&in) / GST_VIDEO_INFO_PAR_D(&in);
    }
    const PixelSize fit = FitThumbnail(
        {static_cast<int>(std::clamp(shownWidth, 1LL, 1LL << 20)), GST_VIDEO_INFO_HEIGHT(&in)},
        {width, height});
    GstVideoInfo out;
    // The converter changes the size and the layout of the pixels, never the timing.
    if (!gst_video_info_set_interlaced_format(&out, GST_VIDEO_FORMAT_RGB,
                                              GST_VIDEO_INFO_INTERLACE_MODE(&in), fit.width,
                                              fit.height) ||
        !pixels.Allocate(fit.width, fit.height, false)) {
        return false;
    }
    GST_VIDEO_INFO_FPS_N(&out) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&out) = GST_VIDEO_INFO_FPS_D(&in);
    GstBuffer* scaled = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&out), nullptr);
    GstVideoFrame from;
    GstVideoFrame to;
    bool done = false;
    if (gst_video_frame_map(&from, &in, gst_sample_get_buffer(const_cast<GstSample*>(sample)),
                            GST_MAP_READ)) {
        if (gst_video_frame_map(&to, &out, scaled, GST_MAP_WRITE)) {
            GstVideoConverter* converter = gst_video_converter_new(&in, &out, nullptr);
            if (converter != nullptr) {
                gst_video_converter_frame(converter, &from, &to);
                gst_video_converter_free(converter);
                const auto* rows =
                    static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&to, 0));
                const std::size_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(&to, 0);
                const std::size_t rowBytes = 3 * static_cast<std::size_t>(fit.width);
                for (int row = 0; row < fit.height; ++row) {
                    std::memcpy(pixels.rgb.get() + row * rowBytes, rows + row * stride, rowBytes);
                }
                done = true;
            }
            gst_video_frame_unmap(&to);
        }
        gst_video_frame_unmap(&from);
    }
    gst_buffer_unref(scaled);
    if (!done) pixels = PicturePixels();
    return done;
}

// The format the decoder gives, before it is converted for the waveform:
// the sound's own rate and channels.
bool DecodedFormat(GstElement* pipeline, int& rate, int& channels) {
    GstElement* convert = gst_bin_get_by_name(GST_BIN(pipeline), "convert");
    GstPad* pad = gst_element_get_static_pad(convert, "sink");
    GstCaps* caps = gst_pad_get_current_caps(pad);
    const bool known =
        caps != nullptr && gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate) &&
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "channels", &channels);
    if (caps != nullptr) gst_caps_unref(caps);
    gst_object_unref(pad);
    gst_object_unref(convert);
    return known && rate > 0 && channels > 0;
}

// The pipeline's length, when it knows it.
std::int64_t LengthMicroseconds(GstElement* pipeline) {
    gint64 duration = 0;
    return gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration >= 0
               ? duration / 1000
               : -1;
}

// What the sound is: from the decode, and from its header where the decoder
// leaves something out.
void SoundFacts(const MappedFile& mapped, GstAppSink* sink, int rate, int channels,
                std::int64_t lengthMicroseconds, FileFacts& facts) {
    facts = FileFacts{};
    facts.kind = FACTS_SOUND;
    facts.sampleRate = static_cast<std::uint32_t>(rate);
    facts.channels = static_cast<std::uint32_t>(channels);
    facts.lengthMicroseconds = lengthMicroseconds;
    const SoundHeader header = ReadSoundHeader(mapped.Bytes(), mapped.Size());
    facts.bitDepth = header.bitDepth;
    facts.loopStart = header.loopStart;
    facts.loopEnd = header.loopEnd;
    SetFactsText(facts.encoding,
                 header.codec.empty() ? TagReaching(sink, GST_TAG_AUDIO_CODEC) : header.codec);
}

// The outline of what the decoder gives of the file, read as `reading`
// says, and what the sound is; none when it gave nothing, or when it was
// stopped.
std::optional<WaveformPeaks> DecodePeaks(int file, Reading reading, const StopRequest& stop,
                                         FileFacts& facts) {
    const MappedFile mapped(file);
    GstAppSink* sink = nullptr;
    // Up to two channels: audioconvert mixes more down to two.
    const Pipeline pipeline =
        Build(std::string("decodebin ! audioconvert name=convert ! "
                          "audio/x-raw,layout=interleaved,channels=[1,2],format=") +
                  GST_AUDIO_NE(F32) + " ! appsink name=sink sync=false",
              mapped, reading, sink);
    if (!pipeline ||
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return std::nullopt;
    }
    std::optional<WaveformPeaks> peaks;
    auto deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
    int channels = 0;
    int rate = 0;
    guint64 longest = 0;
    bool ended = false;
    while (!peaks || peaks->Frames() < longest) {
        if (stop()) return std::nullopt;
        // A decoder that fails or stalls midway has played what came before.
        if (Failed(pipeline.get()) || std::chrono::steady_clock::now() > deadline) break;
        const Sample sample(gst_app_sink_try_pull_sample(sink, STOP_POLL));
        if (!sample) {
            ended = gst_app_sink_is_eos(sink);
            if (ended) break;
            continue;
        }
        deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
        const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample.get()), 0);
        int sampleRate = 0;
        int sampleChannels = 0;
        if (!gst_structure_get_int(format, "rate", &sampleRate) ||
            !gst_structure_get_int(format, "channels", &sampleChannels) || sampleRate <= 0 ||
            sampleChannels < 1 || sampleChannels > 2) {
            break;
        }
        if (!peaks) {
            channels = sampleChannels;
            rate = sampleRate;
            // Blocks of a millisecond: ten minutes take a few megabytes.
            peaks.emplace(channels, static_cast<std::size_t>(rate) / 1000);
            longest = static_cast<guint64>(rate) * LONGEST_SOUND_SECONDS;
        }
        // A chained stream that changes its channels: what came before is the sound.
        if (sampleChannels != channels) break;
        GstMapInfo samples;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        if (!gst_buffer_map(buffer, &samples, GST_MAP_READ)) break;
        const std::size_t frames =
            std::min<guint64>(samples.size / (sizeof(float) * channels), longest - peaks->Frames());
        peaks->Add(reinterpret_cast<const float*>(samples.data), frames);
        gst_buffer_unmap(buffer, &samples);
    }
    if (!peaks || peaks->Frames() == 0) return std::nullopt;
    int ownRate = rate;
    int ownChannels = channels;
    DecodedFormat(pipeline.get(), ownRate, ownChannels);
    // Decoded to its end, its length is what came; else what the pipeline says.
    const std::int64_t length =
        ended ? static_cast<std::int64_t>(peaks->Frames() * 1000000 / static_cast<guint64>(rate))
              : LengthMicroseconds(pipeline.get());
    SoundFacts(mapped, sink, ownRate, ownChannels, length, facts);
    return peaks;
}

// Whether the decoder found a stream of sound beside the picture.
bool HasSound(GstElement* pipeline) {
    GstElement* decoder = gst_bin_get_by_name(GST_BIN(pipeline), "decoder");
    bool sound = false;
    GstIterator* pads = gst_element_iterate_src_pads(decoder);
    GValue item = G_VALUE_INIT;
    while (!sound && gst_iterator_next(pads, &item) == GST_ITERATOR_OK) {
        GstCaps* caps = gst_pad_get_current_caps(GST_PAD(g_value_get_object(&item)));
        if (caps != nullptr) {
            sound =
                g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
            gst_caps_unref(caps);
        }
        g_value_reset(&item);
    }
    g_value_unset(&item);
    gst_iterator_free(pads);
    gst_object_unref(decoder);
    return sound;
}

// What the clip is, from its first decoded frame's format and the pipeline.
void VideoFacts(GstElement* pipeline, GstAppSink* sink, const GstSample* frame, gint64 duration,
                FileFacts& facts) {
    GstVideoInfo info;
    facts = FileFacts{};
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(const_cast<GstSample*>(frame)))) {
        return;
    }
    facts.kind = FACTS_VIDEO;
    facts.width = static_cast<std::uint32_t>(GST_VIDEO_INFO_WIDTH(&info));
    facts.height = static_cast<std::uint32_t>(GST_VIDEO_INFO_HEIGHT(&info));
    facts.frameRateNumerator = static_cast<std::uint32_t>(std::max(0, GST_VIDEO_INFO_FPS_N(&info)));
    facts.frameRateDenominator =
        static_cast<std::uint32_t>(std::max(1, GST_VIDEO_INFO_FPS_D(&info)));
    facts.lengthMicroseconds = duration > 0 ? duration / 1000 : -1;
    facts.loopStart = facts.loopEnd = -1;
    facts.hasSound = HasSound(pipeline) ? 1 : 0;
    SetFactsText(facts.encoding, TagReaching(sink, GST_TAG_VIDEO_CODEC));
}

// A frame from a tenth into the clip, read as `reading` says.
bool GrabFrame(int file, Reading reading, int width, int height, const StopRequest& stop,
               PicturePixels& pixels, FileFacts& facts) {
    const MappedFile mapped(file);
    GstAppSink* sink = nullptr;
    const Pipeline pipeline = Build(
        "decodebin name=decoder ! videoconvert ! video/x-raw,format=RGB ! appsink name=sink "
        "sync=false",
        mapped, reading, sink);
    if (!pipeline ||
        gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        !Settle(pipeline.get(), stop)) {
        return false;
    }
    gint64 duration = 0;
    // A stream that refuses seeking shows its first frame.
    if (gst_element_query_duration(pipeline.get(), GST_FORMAT_TIME, &duration) && duration > 0 &&
        Seek(pipeline.get(), duration / 10) && !Settle(pipeline.get(), stop)) {
        return false;
    }
    Sample frame(gst_app_sink_try_pull_preroll(sink, STOP_POLL));
    // A file that overstates its length puts the tenth past its end: the
    // first frame then.
    if (!frame && duration > 0 && Seek(pipeline.get(), 0)) {
        if (!Settle(pipeline.get(), stop)) return false;
        frame.reset(gst_app_sink_try_pull_preroll(sink, STOP_POLL));
    }
    if (!frame || !Fit(frame.get(), width, height, pixels)) return false;
    VideoFacts(pipeline.get(), sink, frame.get(), duration, facts);
    return true;
}

}  // namespace

bool StartMediaDecoding() {
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        if (error != nullptr) g_error_free(error);
        return false;
    }
    // The registry is read: inside the sandbox it could neither be
    // rewritten nor scanned again by a program of its own.
    setenv("GST_REGISTRY_UPDATE", "no", 1);
    setenv("GST_REGISTRY_FORK", "no", 1);
    return true;
}

bool DrawSoundWaveform(int file, int width, int height, const StopRequest& stop,
                       PicturePixels& pixels, FileFacts& facts) {
    std::optional<WaveformPeaks> peaks;
    return InEitherReading(
               [&](Reading reading) {
                   peaks = DecodePeaks(file, reading, stop, facts);
                   return peaks.has_value();
               },
               stop) &&
           peaks->Draw(width, height, pixels);
}

bool GrabVideoFrame(int file, int width, int height, const StopRequest& stop, PicturePixels& pixels,
                    FileFacts& facts) {
    return InEitherReading(
        [&](Reading reading) {
            return GrabFrame(file, reading, width, height, stop, pixels, facts);
        },
        stop);
}
