/*
 * Checks the tests a stream's data must pass before it is played: its format, the size of its
 * audio messages, the order of its times and the memory that holds its frames. Sound() and Clip()
 * are the two playable formats that the other cases start from. Most checks sit right at a limit,
 * with the last accepted value next to the first refused one.
 */
#include "playback/stream_checks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "descriptors/unique_fd.h"

namespace {

// The last field is the length, where -1 is accepted although -2 is not. The video fields are zero
// because a format without video must not carry a size.
StreamFormat Sound() {
    return {1, SAMPLES_S16, 44100, 2, 0, 0, 0, 0, -1};
}

StreamFormat Clip() {
    return {1, SAMPLES_F32, 48000, 1, 1, 640, 360, FRAME_SLOTS, 5000000000};
}

TEST(StreamChecks, OnlyDescriptionsWithinTheLimitsArePlayed) {
    struct Case {
        const char* name;
        StreamFormat format;
        bool playable;
    };
    // The format is taken by value, so each row changes one field of its own copy and can be
    // refused for that field alone. Clearing hasAudio in a clip leaves its rate and channels set,
    // and that contradiction is what gets refused.
    auto with = [](StreamFormat format, auto change) {
        change(format);
        return format;
    };
    const Case cases[] = {
        {"a sound", Sound(), true},
        {"a clip", Clip(), true},
        {"frames alone", {0, 0, 0, 0, 1, 1920, 1080, FRAME_SLOTS, -1}, true},
        {"neither", {0, 0, 0, 0, 0, 0, 0, 0, -1}, false},
        {"8 kHz", with(Sound(), [](StreamFormat& f) { f.rate = 8000; }), true},
        {"below 8 kHz", with(Sound(), [](StreamFormat& f) { f.rate = 7999; }), false},
        {"192 kHz", with(Sound(), [](StreamFormat& f) { f.rate = 192000; }), true},
        {"above 192 kHz", with(Sound(), [](StreamFormat& f) { f.rate = 192001; }), false},
        {"no channels", with(Sound(), [](StreamFormat& f) { f.channels = 0; }), false},
        {"8 channels", with(Sound(), [](StreamFormat& f) { f.channels = 8; }), true},
        {"9 channels", with(Sound(), [](StreamFormat& f) { f.channels = 9; }), false},
        {"an unknown sample format", with(Sound(), [](StreamFormat& f) { f.sampleFormat = 4; }),
         false},
        {"a rate without sound", with(Clip(), [](StreamFormat& f) { f.hasAudio = 0; }), false},
        {"a flag that is no flag", with(Sound(), [](StreamFormat& f) { f.hasAudio = 2; }), false},
        {"wider than 1920", with(Clip(), [](StreamFormat& f) { f.width = 1921; }), false},
        {"taller than 1080", with(Clip(), [](StreamFormat& f) { f.height = 1081; }), false},
        {"no width", with(Clip(), [](StreamFormat& f) { f.width = 0; }), false},
        {"other slots", with(Clip(), [](StreamFormat& f) { f.frameSlots = 64; }), false},
        {"a size without video", with(Sound(), [](StreamFormat& f) { f.width = 4; }), false},
        {"a negative length", with(Sound(), [](StreamFormat& f) { f.duration = -2; }), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlayableFormat(c.format), c.playable) << c.name;
    }
}

// Two channels of 2 bytes make a frame of 4, so 6 bytes would be one and a half frames.
// MAX_AUDIO_BYTES + 4 is still a whole number of frames, and only the size limit refuses it.
TEST(StreamChecks, SamplesComeInWholeFramesOfAMessagesSize) {
    const StreamFormat stereo16 = Sound();  // 4 bytes a frame
    EXPECT_TRUE(IsWholeAudio(stereo16, 4));
    EXPECT_TRUE(IsWholeAudio(stereo16, MAX_AUDIO_BYTES));
    EXPECT_FALSE(IsWholeAudio(stereo16, 0));
    EXPECT_FALSE(IsWholeAudio(stereo16, 6));
    EXPECT_FALSE(IsWholeAudio(stereo16, MAX_AUDIO_BYTES + 4));
    EXPECT_FALSE(IsWholeAudio({0, 0, 0, 0, 1, 8, 8, FRAME_SLOTS, -1}, 4)) << "a clip without sound";
    EXPECT_TRUE(IsWholeAudio(Clip(), 4));  // one float sample of one channel
}

TEST(StreamChecks, TimesOnlyGoForwardWithinADay) {
    ForwardTimes times;
    EXPECT_TRUE(times.Accept(0));
    EXPECT_TRUE(times.Accept(5));
    EXPECT_TRUE(times.Accept(5)) << "two at once";
    EXPECT_FALSE(times.Accept(4));
    EXPECT_TRUE(times.Accept(LATEST_STREAM_TIME));
    // A new object has no earlier time to compare with, so this shows that the upper limit holds
    // for the first time as well.
    EXPECT_FALSE(ForwardTimes().Accept(LATEST_STREAM_TIME + 1));
}

TEST(StreamChecks, FrameMemoryIsSealedAndOfItsSlotsSize) {
    const StreamFormat clip = Clip();
    const off_t size = static_cast<off_t>(FrameBytes(clip) * FRAME_SLOTS);
    // The size must be set before the seals, because the shrink and grow seals would make
    // ftruncate fail. MFD_ALLOW_SEALING is needed too: without it the kernel refuses to add seals.
    // The returned UniqueFd lives to the end of the calling expression, so the descriptor stays
    // open during the check.
    auto memory = [](off_t bytes, int seals) {
        UniqueFd fd(memfd_create("frames", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        EXPECT_EQ(ftruncate(fd.Get(), bytes), 0);
        if (seals != 0) {
            EXPECT_EQ(fcntl(fd.Get(), F_ADD_SEALS, seals), 0);
        }
        return fd;
    };
    EXPECT_TRUE(IsFrameMemory(memory(size, F_SEAL_SHRINK | F_SEAL_GROW).Get(), clip));
    EXPECT_FALSE(IsFrameMemory(memory(size, 0).Get(), clip)) << "it could shrink under us";
    EXPECT_FALSE(IsFrameMemory(memory(size, F_SEAL_GROW).Get(), clip));
    // The size has to match exactly: one byte too few is refused, and so is an extra 4096 bytes,
    // though both seals are set.
    EXPECT_FALSE(IsFrameMemory(memory(size - 1, F_SEAL_SHRINK | F_SEAL_GROW).Get(), clip));
    EXPECT_FALSE(IsFrameMemory(memory(size + 4096, F_SEAL_SHRINK | F_SEAL_GROW).Get(), clip));
    UniqueFd pipeEnds[2];
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    pipeEnds[0].Reset(ends[0]);
    pipeEnds[1].Reset(ends[1]);
    // A pipe is a valid descriptor but has neither seals nor a matching size, so it must be
    // refused like any wrong memory.
    EXPECT_FALSE(IsFrameMemory(pipeEnds[0].Get(), clip));
}

}  // namespace
