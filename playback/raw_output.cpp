/*
 * Builds one GStreamer pipeline with up to two branches, sound and picture, and feeds each from an
 * app source. The caller pushes timestamped copies while Full is false, calls EndOfStream after
 * the last, and learns of preroll, end and failure by polling NextEvent. Frames come back on
 * GStreamer threads: the app sink's callbacks store the newest one under a mutex, and CurrentFrame
 * hands out a reference to it. The counts are atomic because those threads write them while others
 * read. The name of the audio sink that worked is shared by all outputs in the process.
 */
#include "playback/raw_output.h"

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <mutex>
#include <string>

namespace {

// Queued ahead of what plays: enough to ride out a busy moment, little
// enough that a film of any length takes the same memory.
constexpr std::uint64_t AUDIO_AHEAD_NS = 500 * GST_MSECOND;
// At 1920 by 1080 and four bytes a pixel, eight frames are about 66 MB.
constexpr std::uint64_t VIDEO_AHEAD_FRAMES = 8;

GstAudioFormat AudioFormatOf(std::uint32_t format) {
    switch (format) {
        case SAMPLES_S16:
            return GST_AUDIO_FORMAT_S16;
        case SAMPLES_S32:
            return GST_AUDIO_FORMAT_S32;
        // Any other value is taken as 32-bit float.
        default:
            return GST_AUDIO_FORMAT_F32;
    }
}

GstElement* Make(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

// The audio sink that automatic choice found the first time: trying every
// sink again for each sound costs milliseconds where none of them works.
std::mutex chosenSinkMutex;
// Empty means automatic choice. Read and written under the mutex alone, as outputs may live on
// different threads.
std::string chosenSink;

GstElement* MakeAudioSink() {
    std::string factory;
    {
        std::lock_guard<std::mutex> lock(chosenSinkMutex);
        // Copied out, so the lock is not held while GStreamer loads and makes the element.
        factory = chosenSink;
    }
    if (factory.empty()) return Make("autoaudiosink");
    GstElement* sink = Make(factory.c_str());
    // In place of a sound device, as automatic choice makes it: paced by the clock.
    if (sink != nullptr && factory == "fakesink") g_object_set(sink, "sync", TRUE, nullptr);
    return sink;
}

// Remembers what automatic choice put inside `sink`, once it has chosen;
// forgets it when the sink failed.
void RememberAudioSink(GstElement* sink, bool failed) {
    std::lock_guard<std::mutex> lock(chosenSinkMutex);
    if (failed) {
        chosenSink.clear();
        return;
    }
    // Automatic choice is a bin around the real sink; a sink made directly by name is not, and has
    // nothing new to tell.
    if (!chosenSink.empty() || !GST_IS_BIN(sink)) return;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(sink));
    GValue child = G_VALUE_INIT;
    // The first child is enough, as the automatic bin holds a single sink. The GValue owns a
    // reference to it and must be unset, while the factory is only borrowed.
    if (gst_iterator_next(children, &child) == GST_ITERATOR_OK) {
        GstElementFactory* factory =
            gst_element_get_factory(GST_ELEMENT(g_value_get_object(&child)));
        if (factory != nullptr) chosenSink = gst_plugin_feature_get_name(factory);
        g_value_unset(&child);
    }
    gst_iterator_free(children);
}

GstBuffer* CopyInto(const unsigned char* bytes, std::size_t size, std::uint64_t time) {
    GstBuffer* buffer = gst_buffer_new_allocate(nullptr, size, nullptr);
    if (buffer == nullptr) return nullptr;
    gst_buffer_fill(buffer, 0, bytes, size);
    // In nanoseconds, the unit of GStreamer's time format, which both app sources are set to.
    GST_BUFFER_PTS(buffer) = time;
    return buffer;
}

}  // namespace

RawOutput::RawOutput(const StreamFormat& format, std::function<void()> onFrame,
                     std::function<void()> onMessage)
    : m_format(format), m_onFrame(std::move(onFrame)), m_onMessage(std::move(onMessage)) {
    GstElement* pipeline = gst_pipeline_new("playback");
    bool built = pipeline != nullptr;
    if (built) {
        GstBus* bus = gst_element_get_bus(pipeline);
        // Runs on whichever thread posts a message. It is set before anything else, so no message
        // escapes it, and `onMessage` can therefore be called before this constructor has
        // returned.
        gst_bus_set_sync_handler(bus, OnMessage, this, nullptr);
        gst_object_unref(bus);
    }
    if (built && format.hasAudio != 0) {
        GstAudioInfo info;
        gst_audio_info_set_format(&info, AudioFormatOf(format.sampleFormat),
                                  static_cast<gint>(format.rate),
                                  static_cast<gint>(format.channels), nullptr);
        // Bytes for one sample of each channel: stereo 32-bit float gives 8, and at 48000 a second
        // 384000 bytes per second.
        m_audioFrameBytes = GST_AUDIO_INFO_BPF(&info);
        m_audioBytesPerSecond = m_audioFrameBytes * format.rate;
        GstCaps* caps = gst_audio_info_to_caps(&info);
        GstElement* source = Make("appsrc");
        GstElement* convert = Make("audioconvert");
        GstElement* resample = Make("audioresample");
        GstElement* sink = MakeAudioSink();
        built = caps != nullptr && source != nullptr && convert != nullptr && resample != nullptr &&
                sink != nullptr;
        if (built) {
            // The source's own limit is a full second, twice the level at which Full tells the
            // caller to wait.
            g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes",
                         static_cast<guint64>(m_audioBytesPerSecond), nullptr);
            // The pipeline takes ownership here, so m_audio and m_audioSink are borrowed and last
            // only as long as it does. Elements must share a bin before they can be linked.
            gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
            built = gst_element_link_many(source, convert, resample, sink, nullptr);
            m_audio = GST_APP_SRC(source);
            m_audioSink = sink;
            GstPad* input = gst_element_get_static_pad(sink, "sink");
            // Counts sound at the sink's input, after conversion and resampling, so what still
            // waits in the queue is left out.
            gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_BUFFER, CountAudio, this, nullptr);
            gst_object_unref(input);
        } else {
            for (GstElement* element : {source, convert, resample, sink}) {
                // A new element has only a floating reference: ref_sink claims it and unref then
                // frees it. Those that could be made must be released like this, as no bin has
                // taken them.
                if (element != nullptr) gst_object_unref(gst_object_ref_sink(element));
            }
        }
        if (caps != nullptr) gst_caps_unref(caps);
    }
    if (built && format.hasVideo != 0) {
        GstVideoInfo info;
        gst_video_info_set_format(&info, GST_VIDEO_FORMAT_BGRx, format.width, format.height);
        GstCaps* caps = gst_video_info_to_caps(&info);
        GstElement* source = Make("appsrc");
        GstElement* sink = Make("appsink");
        built = caps != nullptr && source != nullptr && sink != nullptr;
        if (built) {
            g_object_set(source, "caps", caps, "format", GST_FORMAT_TIME, "max-bytes",
                         static_cast<guint64>(FrameBytes(format) * VIDEO_AHEAD_FRAMES), nullptr);
            // With sync on, the sink holds each frame until the pipeline's clock reaches its
            // timestamp. One buffer is enough, because the callback pulls it at once.
            g_object_set(sink, "caps", caps, "sync", TRUE, "max-buffers", 1u, nullptr);
            GstAppSinkCallbacks callbacks{};
            // new_sample fires for frames that fall due while playing, new_preroll for the first
            // frame while still paused, so that a picture shows before playback starts.
            callbacks.new_sample = OnFrameDue;
            callbacks.new_preroll = OnFirstFrame;
            gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, this, nullptr);
            gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
            built = gst_element_link(source, sink);
            m_video = GST_APP_SRC(source);
        } else {
            for (GstElement* element : {source, sink}) {
                if (element != nullptr) gst_object_unref(gst_object_ref_sink(element));
            }
        }
        if (caps != nullptr) gst_caps_unref(caps);
    }
    // Going to PAUSED normally finishes later, once data has arrived, so only an outright failure
    // counts here. Errors after this point come through NextEvent.
    if (built && gst_element_set_state(pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        m_pipeline = pipeline;
    } else if (pipeline != nullptr) {
        // GStreamer requires an element to be in the NULL state before its last reference goes.
        gst_element_set_state(pipeline, GST_STATE_NULL);
        gst_object_unref(pipeline);
    }
}

RawOutput::~RawOutput() {
    if (m_pipeline != nullptr) {
        // Waits for the streaming threads to stop, so no callback can reach this object afterwards
        // and m_frame can be released without the lock.
        gst_element_set_state(m_pipeline, GST_STATE_NULL);
        gst_object_unref(m_pipeline);
    }
    if (m_frame != nullptr) gst_sample_unref(m_frame);
}

bool RawOutput::PushAudio(std::uint64_t time, const unsigned char* samples, std::size_t size) {
    GstBuffer* buffer = m_audio != nullptr ? CopyInto(samples, size, time) : nullptr;
    if (buffer == nullptr) return false;
    // Passed through unchanged when no conversion is needed: the sink counts it so.
    GST_BUFFER_DURATION(buffer) = size / m_audioFrameBytes * GST_SECOND / m_format.rate;
    // The push takes over the buffer even when it fails, so nothing is released here. As an
    // example of the duration, 3840 bytes at 8 a frame are 480 frames, which at 48000 a second
    // last 10 ms.
    return gst_app_src_push_buffer(m_audio, buffer) == GST_FLOW_OK;
}

bool RawOutput::PushVideo(std::uint64_t time, const unsigned char* pixels) {
    GstBuffer* buffer = m_video != nullptr ? CopyInto(pixels, FrameBytes(m_format), time) : nullptr;
    return buffer != nullptr && gst_app_src_push_buffer(m_video, buffer) == GST_FLOW_OK;
}

void RawOutput::EndOfStream() {
    // The pipeline reports its end only when all its sinks have finished, so both streams must be
    // closed for ENDED to come.
    if (m_audio != nullptr) gst_app_src_end_of_stream(m_audio);
    if (m_video != nullptr) gst_app_src_end_of_stream(m_video);
}

bool RawOutput::Full() const {
    // Half a second of sound: at 384000 bytes per second this is true from 192000 queued bytes on.
    const bool audioFull =
        m_audio != nullptr && gst_app_src_get_current_level_bytes(m_audio) >=
                                  m_audioBytesPerSecond * AUDIO_AHEAD_NS / GST_SECOND;
    const bool videoFull = m_video != nullptr && gst_app_src_get_current_level_bytes(m_video) >=
                                                     FrameBytes(m_format) * VIDEO_AHEAD_FRAMES;
    // One full queue is enough to hold back both streams.
    return audioFull || videoFull;
}

void RawOutput::SetPlaying(bool playing) {
    if (m_pipeline != nullptr) {
        gst_element_set_state(m_pipeline, playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
    }
}

RawOutput::Event RawOutput::NextEvent() {
    // A pipeline that was never built has no bus, so each call reports the failure.
    if (m_pipeline == nullptr) return Event::FAILED;
    GstBus* bus = gst_element_get_bus(m_pipeline);
    Event event = Event::NONE;
    // Goes on until a message yields an event or the bus is empty. Messages of other types are
    // discarded by the filtered pop, which keeps the bus from filling up.
    while (event == Event::NONE) {
        GstMessage* message = gst_bus_pop_filtered(
            bus, static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_EOS |
                                             GST_MESSAGE_ERROR));
        if (message == nullptr) break;
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_ASYNC_DONE:
                // ASYNC_DONE can come again after a later state change; only the first is
                // reported, and the loop passes over the rest.
                if (!m_prerolled) event = Event::PREROLLED;
                // By preroll the automatic bin has settled on its sink, so its name can be kept
                // for the next output.
                if (!m_prerolled && m_audioSink != nullptr) RememberAudioSink(m_audioSink, false);
                m_prerolled = true;
                break;
            case GST_MESSAGE_EOS:
                event = Event::ENDED;
                break;
            default:
                event = Event::FAILED;
                // Any error clears the remembered sink, so the next output chooses automatically
                // again.
                if (m_audioSink != nullptr) RememberAudioSink(m_audioSink, true);
                break;
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
    return event;
}

std::int64_t RawOutput::PositionMs() const {
    gint64 position = 0;
    // The query fails while the pipeline has no position yet; that reads as 0, as does a negative
    // answer.
    if (m_pipeline == nullptr ||
        !gst_element_query_position(m_pipeline, GST_FORMAT_TIME, &position) || position < 0) {
        return 0;
    }
    return position / GST_MSECOND;
}

GstSample* RawOutput::CurrentFrame() {
    std::lock_guard<std::mutex> lock(m_frameMutex);
    // The reference is taken under the lock; otherwise KeepFrame could release the sample between
    // the test and the ref.
    return m_frame != nullptr ? gst_sample_ref(m_frame) : nullptr;
}

void RawOutput::KeepFrame(GstSample* sample) {
    // Pulling gives null at the end of the stream or while stopping; the last frame then stays on
    // show.
    if (sample == nullptr) return;
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        if (m_frame != nullptr) gst_sample_unref(m_frame);
        // Takes over the caller's reference, which the next frame or the destructor releases.
        m_frame = sample;
    }
    // Called after the lock is released, so that the callback may ask for CurrentFrame without
    // deadlock.
    m_onFrame();
}

GstFlowReturn RawOutput::OnFrameDue(GstAppSink* sink, gpointer self) {
    auto* output = static_cast<RawOutput*>(self);
    GstSample* sample = gst_app_sink_pull_sample(sink);
    GstClock* clock = gst_element_get_clock(output->m_pipeline);
    const GstBuffer* buffer = sample != nullptr ? gst_sample_get_buffer(sample) : nullptr;
    if (clock != nullptr && buffer != nullptr && GST_BUFFER_PTS_IS_VALID(buffer)) {
        // Clock time less base time is the running time, the scale the timestamps are on. With the
        // clock at 10.05 s, a base of 8 s and a frame stamped 2.04 s, the frame is 10 ms late.
        const GstClockTime now =
            gst_clock_get_time(clock) - gst_element_get_base_time(output->m_pipeline);
        // A frame that is early or on time adds nothing, so the mean is never negative.
        if (now > GST_BUFFER_PTS(buffer)) output->m_frameLateness += now - GST_BUFFER_PTS(buffer);
    }
    if (clock != nullptr) gst_object_unref(clock);
    ++output->m_framesDue;
    output->KeepFrame(sample);
    return GST_FLOW_OK;
}

GstFlowReturn RawOutput::OnFirstFrame(GstAppSink* sink, gpointer self) {
    // Kept for display but left out of m_framesDue and the lateness, as a prerolled frame has no
    // due time to miss.
    static_cast<RawOutput*>(self)->KeepFrame(gst_app_sink_pull_preroll(sink));
    return GST_FLOW_OK;
}

GstBusSyncReply RawOutput::OnMessage(GstBus*, GstMessage*, gpointer self) {
    static_cast<RawOutput*>(self)->m_onMessage();
    // PASS leaves the message on the bus, where NextEvent finds it.
    return GST_BUS_PASS;
}

GstPadProbeReturn RawOutput::CountAudio(GstPad*, GstPadProbeInfo* info, gpointer self) {
    const GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    // A buffer without a duration would add GStreamer's all-ones "none" value and ruin the total.
    if (buffer != nullptr && GST_BUFFER_DURATION_IS_VALID(buffer)) {
        static_cast<RawOutput*>(self)->m_audioDelivered += GST_BUFFER_DURATION(buffer);
    }
    return GST_PAD_PROBE_OK;
}
