#include "preview_process/sounds_videos/media_decode.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "preview_process/sounds_videos/waveform.h"
#include "preview_shared/thumbnail_fit.h"

namespace {

constexpr guint64 LONGEST_SOUND_SECONDS = 10 * 60;
// How long a wait for GStreamer's threads lasts before `stop` is asked again.
constexpr GstClockTime STOP_POLL = 20 * GST_MSECOND;
// decodebin may swallow the error of a demuxer it is still trying out, and
// the pipeline then waits for good: a wait this long for the next frame or
// samples ends the decode.
constexpr auto LONGEST_WAIT = std::chrono::seconds(8);

struct EndPipeline {
    void operator()(GstElement* pipeline) const {
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
};
using Pipeline = std::unique_ptr<GstElement, EndPipeline>;

struct UnrefSample {
    void operator()(GstSample* sample) const { gst_sample_unref(sample); }
};
using Sample = std::unique_ptr<GstSample, UnrefSample>;

// The file, mapped and read by GStreamer as a stream it may seek in at will:
// demuxers then pull what they need, where a file read in order would make
// some of them seek on their own, racing their decoders.
class MappedFile {
  public:
    explicit MappedFile(int file) {
        struct stat info;
        if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0) return;
        void* bytes =
            mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, file, 0);
        if (bytes == MAP_FAILED) return;
        m_bytes = bytes;
        m_size = static_cast<std::size_t>(info.st_size);
        m_stream =
            g_memory_input_stream_new_from_data(m_bytes, static_cast<gssize>(m_size), nullptr);
    }
    ~MappedFile() {
        if (m_stream != nullptr) g_object_unref(m_stream);
        if (m_bytes != nullptr) munmap(m_bytes, m_size);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    GInputStream* Stream() const { return m_stream; }

  private:
    void* m_bytes = nullptr;
    std::size_t m_size = 0;
    GInputStream* m_stream = nullptr;
};

// `description` reads from a giostreamsrc named "source" into an appsink
// named "sink", which is given in `sink`. The pipeline must end before the
// file's mapping.
Pipeline Build(const std::string& description, const MappedFile& file, GstAppSink*& sink) {
    if (file.Stream() == nullptr) return nullptr;
    GError* error = nullptr;
    GstElement* element = gst_parse_launch(description.c_str(), &error);
    if (element != nullptr) gst_object_ref_sink(element);
    Pipeline pipeline(element);
    if (error != nullptr) {
        g_error_free(error);
        return nullptr;
    }
    if (!pipeline) return nullptr;
    GstElement* source = gst_bin_get_by_name(GST_BIN(element), "source");
    g_object_set(source, "stream", file.Stream(), nullptr);
    gst_object_unref(source);
    GstElement* sinkElement = gst_bin_get_by_name(GST_BIN(element), "sink");
    sink = GST_APP_SINK(sinkElement);
    // The pipeline holds its own reference for as long as the sink is used.
    gst_object_unref(sinkElement);
    return pipeline;
}

bool Failed(GstElement* pipeline) {
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    gst_object_unref(bus);
    if (error == nullptr) return false;
    gst_message_unref(error);
    return true;
}

// Waits until the pipeline is in the state it was last asked for; paused,
// that is once its sink holds the first frame.
bool Settle(GstElement* pipeline, const StopRequest& stop) {
    const auto deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
    while (true) {
        if (stop() || Failed(pipeline) || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        switch (gst_element_get_state(pipeline, nullptr, nullptr, STOP_POLL)) {
            case GST_STATE_CHANGE_SUCCESS:
                return true;
            case GST_STATE_CHANGE_ASYNC:
                continue;
            default:
                return false;
        }
    }
}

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
                       PicturePixels& pixels) {
    const MappedFile mapped(file);
    GstAppSink* sink = nullptr;
    // Up to two channels: audioconvert mixes more down to two.
    const Pipeline pipeline =
        Build(std::string("giostreamsrc name=source ! decodebin ! audioconvert ! "
                          "audio/x-raw,layout=interleaved,channels=[1,2],"
                          "format=") +
                  GST_AUDIO_NE(F32) + " ! appsink name=sink sync=false",
              mapped, sink);
    if (!pipeline ||
        gst_element_set_state(pipeline.get(), GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    std::optional<WaveformPeaks> peaks;
    auto deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
    int channels = 0;
    guint64 longest = 0;
    while (!peaks || peaks->Frames() < longest) {
        if (stop() || Failed(pipeline.get()) || std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        const Sample sample(gst_app_sink_try_pull_sample(sink, STOP_POLL));
        if (!sample) {
            if (gst_app_sink_is_eos(sink)) break;
            continue;
        }
        deadline = std::chrono::steady_clock::now() + LONGEST_WAIT;
        const GstStructure* format = gst_caps_get_structure(gst_sample_get_caps(sample.get()), 0);
        int rate = 0;
        int sampleChannels = 0;
        if (!gst_structure_get_int(format, "rate", &rate) ||
            !gst_structure_get_int(format, "channels", &sampleChannels) || rate <= 0 ||
            sampleChannels < 1 || sampleChannels > 2) {
            return false;
        }
        if (!peaks) {
            channels = sampleChannels;
            // Blocks of a millisecond: ten minutes take a few megabytes.
            peaks.emplace(channels, static_cast<std::size_t>(rate) / 1000);
            longest = static_cast<guint64>(rate) * LONGEST_SOUND_SECONDS;
        }
        // A chained stream that changes its channels: what came before is the sound.
        if (sampleChannels != channels) break;
        GstMapInfo samples;
        GstBuffer* buffer = gst_sample_get_buffer(sample.get());
        if (!gst_buffer_map(buffer, &samples, GST_MAP_READ)) return false;
        const std::size_t frames =
            std::min<guint64>(samples.size / (sizeof(float) * channels), longest - peaks->Frames());
        peaks->Add(reinterpret_cast<const float*>(samples.data), frames);
        gst_buffer_unmap(buffer, &samples);
    }
    return peaks && peaks->Draw(width, height, pixels);
}

bool GrabVideoFrame(int file, int width, int height, const StopRequest& stop,
                    PicturePixels& pixels) {
    const MappedFile mapped(file);
    GstAppSink* sink = nullptr;
    const Pipeline pipeline = Build(
        "giostreamsrc name=source ! decodebin ! videoconvert ! video/x-raw,format=RGB ! "
        "appsink name=sink sync=false",
        mapped, sink);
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
    return frame && Fit(frame.get(), width, height, pixels);
}
