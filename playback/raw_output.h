#pragma once

#include <gst/app/gstappsink.h>
#include <gst/app/gstappsrc.h>
#include <gst/gst.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

#include "preview_shared/playback_protocol.h"

// Plays raw samples and frames, checked already, through elements that
// take nothing else (raw_media_elements.h, started before): an app source for each stream;
// the samples through conversion and resampling to the audio sink, the
// frames to an app sink that hands each over when it is due, for the
// window to paint. The audio sink's clock keeps the two in step. Built on
// the stream's thread; Position, CurrentFrame and the counts from any.
class RawOutput {
  public:
    // `onFrame` runs on a GStreamer thread when a frame is due; it should
    // only ask for a repaint. `onMessage` runs on any thread when the
    // pipeline posts a message, so that NextEvent is asked at once.
    RawOutput(const StreamFormat& format, std::function<void()> onFrame,
              std::function<void()> onMessage);
    ~RawOutput();
    RawOutput(const RawOutput&) = delete;
    RawOutput& operator=(const RawOutput&) = delete;

    // False when GStreamer could not build it.
    bool Ok() const { return m_pipeline != nullptr; }
    // Queue a copy; false when the output has failed.
    bool PushAudio(std::uint64_t time, const unsigned char* samples, std::size_t size);
    bool PushVideo(std::uint64_t time, const unsigned char* pixels);
    void EndOfStream();
    // True while enough is queued: the next samples and frames wait.
    bool Full() const;
    // Paused until asked to play; prerolled once both sinks hold their first.
    void SetPlaying(bool playing);

    enum class Event { NONE, PREROLLED, ENDED, FAILED };
    Event NextEvent();

    // Milliseconds played, 0 before the first.
    std::int64_t PositionMs() const;
    // The frame due now, with a reference of the caller's; null when none.
    GstSample* CurrentFrame();
    // What reached the audio sink, in nanoseconds, and how many frames came due.
    std::uint64_t AudioDelivered() const { return m_audioDelivered; }
    std::uint64_t FramesDue() const { return m_framesDue; }
    // How late, on average, frames came due after their time on the sound's clock.
    double MeanFrameLatenessMs() const {
        return m_framesDue == 0 ? 0 : m_frameLateness / 1e6 / m_framesDue;
    }

  private:
    static GstFlowReturn OnFrameDue(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnFirstFrame(GstAppSink* sink, gpointer self);
    static GstBusSyncReply OnMessage(GstBus* bus, GstMessage* message, gpointer self);
    static GstPadProbeReturn CountAudio(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    void KeepFrame(GstSample* sample);

    StreamFormat m_format;
    std::function<void()> m_onFrame;
    std::function<void()> m_onMessage;
    GstElement* m_pipeline = nullptr;
    GstAppSrc* m_audio = nullptr;
    GstAppSrc* m_video = nullptr;
    GstElement* m_audioSink = nullptr;  // owned by the pipeline
    std::size_t m_audioFrameBytes = 1;
    std::size_t m_audioBytesPerSecond = 0;
    bool m_prerolled = false;

    mutable std::mutex m_frameMutex;
    GstSample* m_frame = nullptr;
    std::atomic<std::uint64_t> m_audioDelivered{0};
    std::atomic<std::uint64_t> m_framesDue{0};
    std::atomic<std::uint64_t> m_frameLateness{0};
};
