#pragma once

#include <cstddef>
#include <cstdint>

#include "preview_shared/playback_protocol.h"

// What the window checks of everything the playback process sends, before
// any of it is used: the process parses hostile files, so it may be anyone's.

// A description of a stream this program plays: a sample format from the
// short list, 8 to 192 kHz, 1 to 8 channels; frames within 1920 by 1080 in
// FRAME_SLOTS slots; sound, video or both, and nothing set for what it lacks.
bool IsPlayableFormat(const StreamFormat& format);

// The bytes of one sample of every channel.
std::size_t AudioFrameBytes(const StreamFormat& format);

// Samples of one message: whole frames, some, and no more than a message holds.
bool IsWholeAudio(const StreamFormat& format, std::size_t bytes);

// The frames' shared memory: exactly its slots, and sealed so that it can
// neither shrink under the window's reading nor grow.
bool IsFrameMemory(int fd, const StreamFormat& format);

// The times of one stream, which only go forward, and stay within a day.
class ForwardTimes {
  public:
    bool Accept(std::uint64_t time);

  private:
    std::uint64_t m_last = 0;
};
