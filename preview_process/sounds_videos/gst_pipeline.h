#pragma once

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "preview_process/stop_request.h"

// What the decodes of sounds and videos share: the file as GStreamer reads
// it, pipelines that end themselves, and the waits on them.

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
// some of them seek on their own, racing their decoders. A WAV's stray end
// is left out of the stream (SizeWithoutAStrayEnd).
class MappedFile {
  public:
    explicit MappedFile(int file);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    GInputStream* Stream() const { return m_stream; }
    const unsigned char* Bytes() const { return static_cast<const unsigned char*>(m_bytes); }
    std::size_t Size() const { return m_size; }

  private:
    void* m_bytes = nullptr;
    std::size_t m_size = 0;
    GInputStream* m_stream = nullptr;
};

// How the file reaches the demuxer. Pulled, it reads what it needs where
// it needs it. Some demuxers refuse pulled a file that they play when it is
// pushed to them in order.
enum class Reading { PULLED, IN_ORDER };

// Calls `attempt` with the file pulled, and then in order while it gave
// nothing and `stop` does not ask to end; true when an attempt gave something.
bool InEitherReading(const std::function<bool(Reading)>& attempt, const StopRequest& stop);

// The file as a source followed by `rest` ("decodebin ! ..."); an appsink
// named "sink", if it has one, is given in `sink`. The pipeline must end
// before the file's mapping.
Pipeline Build(const std::string& rest, const MappedFile& file, Reading reading, GstAppSink*& sink);

// The text `tag` (GST_TAG_AUDIO_CODEC...) among the tags that have reached
// `sink` (its pad keeps them); empty when none has.
std::string TagReaching(GstAppSink* sink, const char* tag);

// True once an element of the pipeline has posted an error; the messages
// posted before it are dropped.
bool Failed(GstElement* pipeline);

// Waits until the pipeline is in the state it was last asked for; paused,
// that is once its sinks hold their first buffers.
bool Settle(GstElement* pipeline, const StopRequest& stop);
