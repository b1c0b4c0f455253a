#pragma once

#include <gst/gst.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "descriptors/unique_fd.h"
#include "preview_shared/playback_protocol.h"

class RawOutput;

// Plays sounds and videos that the playback process decodes: the preview
// program, started with PLAYBACK_ARGUMENT and confined in the same
// sandbox. This side opens the file and hands it over; what comes back is
// checked (stream_checks.h) and played as raw samples and frames
// (RawOutput). A description that does not check out, a process that
// dies, stops sending or breaks the protocol ends the stream quietly, and
// a fresh process serves the next. Everything runs on a thread of its own,
// which the window never waits for; the process is started ahead, so that
// a sound starts at once.
class StreamPlayer {
  public:
    enum State { STOPPED, PAUSED, PLAYING };
    // Run on the player's thread or on GStreamer's; each should only post
    // a message to the window.
    struct Events {
        std::function<void()> loaded;  // the file can play: the description is known
        std::function<void()> frame;   // a frame came due: the window repaints
        std::function<void(const std::string&)> warning;  // for the user, each once a run
    };

    explicit StreamPlayer(Events events);
    // Ends the process and leaves the thread to end by itself.
    ~StreamPlayer();
    StreamPlayer(const StreamPlayer&) = delete;
    StreamPlayer& operator=(const StreamPlayer&) = delete;

    // Stops what plays and readies `path`, a regular file whose extension
    // names a sound or a video; `loaded` follows once it can play.
    void Load(const std::string& path);
    // From the start after Stop or the end; nothing for a file that could
    // not be decoded.
    void Play();
    void Pause();
    void Stop();

    State GetState() const;
    std::int64_t PositionMs() const;
    std::int64_t DurationMs() const;
    // The video's size, 0 by 0 for a sound.
    std::uint32_t VideoWidth() const;
    std::uint32_t VideoHeight() const;
    // The frame due now (BGRx, VideoWidth by VideoHeight), with a
    // reference of the caller's; null when none.
    GstSample* CurrentFrame() const;
    // Nanoseconds of samples that reached the audio sink, and frames that
    // came due, since the last Load.
    std::uint64_t AudioDelivered() const;
    std::uint64_t FramesDue() const;
    double MeanFrameLatenessMs() const;
    // The playback process, for measuring it; -1 when none runs.
    pid_t ProcessId() const;
    // Ends the playback process at once, as a crash would.
    void EndProcess();

    struct Shared;

  private:
    std::shared_ptr<Shared> m_shared;
};
