/*
 * Decodes a file with GStreamer and sends it over the preview socket as timed samples and frames.
 * ServePlayback takes a play command and gives it to a Streaming, whose Play builds the pipeline,
 * lets AddBranch link one sink per kind of stream, sends the format and then passes samples on in
 * the order of their times. Sound travels inside the messages, while frames go through the shared
 * memory of FrameSlots and their messages name only the slot. No thread of its own reads commands:
 * the waits for socket room and for a free slot go through Interrupted, which frees slots, ends
 * the stream or leaves a new play command for ServePlayback.
 */
#include "preview_process/sounds_videos/playback_stream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gst/audio/audio.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "descriptors/unique_fd.h"
#include "preview_process/sounds_videos/gst_pipeline.h"
#include "preview_shared/playback_protocol.h"
#include "preview_shared/preview_protocol.h"

namespace {

// How long one stream waits for the other before sending what it has: the
// program plays samples and frames in the order of their times.
constexpr GstClockTime PARTNER_WAIT = 20 * GST_MSECOND;

// Every stream is brought to what the program takes.
std::string AudioBranch() {
    // The lists and ranges let sound that already fits through as it is. With sync=false the sink
    // hands samples over without waiting for a clock, so the program sets the pace; once eight
    // buffers are waiting the decoder blocks, which bounds the memory. AddBranch looks the sink up
    // by its name.
    return std::string("audioconvert ! audioresample ! audio/x-raw,layout=interleaved,format={") +
           GST_AUDIO_NE(S16) + "," + GST_AUDIO_NE(S32) + "," + GST_AUDIO_NE(F32) + "},rate=[" +
           std::to_string(MIN_SAMPLE_RATE) + "," + std::to_string(MAX_SAMPLE_RATE) +
           "],channels=[1," + std::to_string(MAX_CHANNELS) +
           "] ! appsink name=sink sync=false max-buffers=8";
}

std::string VideoBranch() {
    // Width and height are ranges, so a frame within the limits need not shrink. Square pixels are
    // asked for because SendFormat passes on no aspect ratio: a picture of 720 by 576 with pixels
    // of 16/15 has the shape of 768 by 576.
    return "videoscale ! videoconvert ! video/x-raw,format=BGRx,pixel-aspect-ratio=1/1,width=[1," +
           std::to_string(MAX_FRAME_WIDTH) + "],height=[1," + std::to_string(MAX_FRAME_HEIGHT) +
           "] ! appsink name=sink sync=false max-buffers=2";
}

struct Command {
    PlaybackCommand command{};
    UniqueFd file;
};

// 1 when a command came, 0 when none is waiting (without `wait`), and the
// process ends when the program has gone.
int ReceiveCommand(bool wait, Command& received) {
    if (!wait) {
        // A hang-up wakes poll too, so a program that has gone is noticed by the receive below
        // even without `wait`.
        pollfd waiting{PREVIEW_SOCKET_FD, POLLIN, 0};
        if (poll(&waiting, 1, 0) <= 0) return 0;
    }
    int attached = -1;
    const ssize_t size = ReceiveWithDescriptor(PREVIEW_SOCKET_FD, &received.command,
                                               sizeof received.command, attached);
    // Taken over before the size is checked, so a descriptor that came with a malformed command
    // has an owner as well.
    received.file.Reset(attached);
    // Ends the process at once, without destructors or exit handlers, however deep inside a stream
    // this was called.
    if (size <= 0) _exit(0);
    if (size != sizeof received.command) received.command.kind = 0;  // of no sense: ignored
    return 1;
}

// The two streams a file gives, each to its own sink, linked as decodebin
// finds them; a file's further sound or video streams stay unlinked.
struct Branches {
    // AddBranch runs on GStreamer's threads while Play reads the sinks on its own, so both hold
    // this lock.
    std::mutex mutex;
    // Set before the signal is connected. Like the sinks below it is borrowed, and valid only
    // while Play holds the pipeline.
    GstElement* pipeline = nullptr;
    GstAppSink* audio = nullptr;
    GstAppSink* video = nullptr;
};

// Runs for each pad decodebin adds and picks the branch by the name of its caps. The sink is
// stored last, so a pad whose branch cannot be built or linked leaves the place free for the next
// pad of its kind.
void AddBranch(GstElement*, GstPad* pad, gpointer data) {
    Branches& branches = *static_cast<Branches*>(data);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    // Without settled caps, those the pad could carry tell the kind.
    if (caps == nullptr) caps = gst_pad_query_caps(pad, nullptr);
    if (caps == nullptr) return;
    // Empty caps have no first structure to read; the empty name matches neither kind, and the pad
    // stays unlinked.
    const std::string kind = gst_caps_is_empty(caps)
                                 ? std::string()
                                 : gst_structure_get_name(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    const bool audio = kind == "audio/x-raw";
    if (!audio && kind != "video/x-raw") return;
    std::lock_guard<std::mutex> lock(branches.mutex);
    GstAppSink*& sink = audio ? branches.audio : branches.video;
    if (sink != nullptr) return;
    GError* error = nullptr;
    GstElement* bin = gst_parse_bin_from_description(
        (audio ? AudioBranch() : VideoBranch()).c_str(), TRUE, &error);
    if (error != nullptr) {
        g_error_free(error);
        // The parser may report an error and still give a bin. Its reference is floating, so it is
        // sunk first and then dropped, which frees the bin.
        if (bin != nullptr) gst_object_unref(gst_object_ref_sink(bin));
        return;
    }
    // The pipeline takes over the floating reference, so removing the bin is enough to free it. It
    // must be inside before the link is made, since pads link only within a common parent.
    gst_bin_add(GST_BIN(branches.pipeline), bin);
    GstPad* input = gst_element_get_static_pad(bin, "sink");
    const bool linked = gst_pad_link(pad, input) == GST_PAD_LINK_OK;
    gst_object_unref(input);
    if (!linked) {
        gst_bin_remove(GST_BIN(branches.pipeline), bin);
        return;
    }
    // The pipeline is already on its way to paused, and a bin added later does not follow by
    // itself; without this its sink would never get a first sample.
    gst_element_sync_state_with_parent(bin);
    GstElement* sinkElement = gst_bin_get_by_name(GST_BIN(bin), "sink");
    sink = GST_APP_SINK(sinkElement);
    gst_object_unref(sinkElement);  // the pipeline keeps it
}

// The shared memory the frames go through, written here and read by the program.
class FrameSlots {
  public:
    // The size is set before the seals, which forbid any later change of it, and no seal is
    // accepted without MFD_ALLOW_SEALING. The last seal forbids adding others; writing stays
    // allowed, as Take's memory needs it. When sealing fails the mapping is already stored, and
    // the destructor removes it.
    bool Create(std::size_t frameBytes) {
        m_file.Reset(memfd_create("frames", MFD_CLOEXEC | MFD_ALLOW_SEALING));
        m_size = frameBytes * FRAME_SLOTS;
        if (!m_file.Valid() || ftruncate(m_file.Get(), static_cast<off_t>(m_size)) != 0) {
            return false;
        }
        void* bytes = mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_SHARED, m_file.Get(), 0);
        if (bytes == MAP_FAILED) return false;
        m_bytes = static_cast<unsigned char*>(bytes);
        m_frameBytes = frameBytes;
        std::fill(std::begin(m_free), std::end(m_free), true);
        // The program reads it knowing that it can neither shrink nor grow.
        return fcntl(m_file.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) == 0;
    }
    ~FrameSlots() {
        if (m_bytes != nullptr) munmap(m_bytes, m_size);
    }

    int File() const { return m_file.Get(); }
    std::optional<std::uint32_t> FreeSlot() const {
        for (std::uint32_t slot = 0; slot < FRAME_SLOTS; ++slot) {
            if (m_free[slot]) return slot;
        }
        return std::nullopt;
    }
    // Marks the slot as in use and gives its start: with frames of 1000 bytes, slot 2 begins at
    // byte 2000. It stays in use until the program's PLAYBACK_FRAME_DONE names it.
    unsigned char* Take(std::uint32_t slot) {
        m_free[slot] = false;
        return m_bytes + slot * m_frameBytes;
    }
    // The number comes from the program's message; one out of range is ignored instead of written
    // past the array.
    void Free(std::uint32_t slot) {
        if (slot < FRAME_SLOTS) m_free[slot] = true;
    }

  private:
    UniqueFd m_file;
    unsigned char* m_bytes = nullptr;
    std::size_t m_size = 0;
    std::size_t m_frameBytes = 0;
    bool m_free[FRAME_SLOTS] = {};
};

// One stream, from the program's request to its end.
class Streaming {
  public:
    Streaming(std::uint32_t id, std::optional<Command>& next) : m_id(id), m_next(next) {}

    void Run(int file);

  private:
    // Plays the file read as `reading` says; false when it gave no stream
    // that way, and nothing was sent.
    bool Play(int file, Reading reading);
    // Takes what the program sent meanwhile; true when the stream is to end.
    bool Interrupted() {
        // Reads the waiting commands but stops at the one that ends the stream, so later ones stay
        // in the socket for whoever reads next.
        Command command;
        while (!m_ended && ReceiveCommand(false, command) == 1) Handle(command);
        return m_ended;
    }
    // Frame and stop commands count only with this stream's id: a late one for an earlier stream
    // must neither free a slot still in use nor end this stream. A play command ends it whatever
    // its id, and is kept with its file for ServePlayback.
    void Handle(Command& command) {
        switch (command.command.kind) {
            case PLAYBACK_FRAME_DONE:
                if (command.command.id == m_id) m_slots.Free(command.command.slot);
                break;
            case PLAYBACK_STOP:
                if (command.command.id == m_id) m_ended = true;
                break;
            case PLAYBACK_PLAY:
                m_next = std::move(command);
                m_ended = true;
                break;
            default:
                break;
        }
    }
    // Waits until the socket takes a message, or the stream is to end.
    bool AwaitRoom() {
        // Commands go first: while one is waiting the loop turns again, so a stop already received
        // takes effect before another message leaves.
        while (!Interrupted()) {
            pollfd socket{PREVIEW_SOCKET_FD, POLLIN | POLLOUT, 0};
            if (poll(&socket, 1, 100) > 0 && (socket.revents & POLLOUT) != 0 &&
                (socket.revents & POLLIN) == 0) {
                return true;
            }
        }
        return false;
    }
    // False means only that the stream is to end; a send that fails ends the process. Header and
    // payload are joined in one buffer, so that they go out in a single call.
    bool Send(StreamMessage message, const void* payload = nullptr, std::size_t size = 0,
              int fd = -1) {
        message.id = m_id;
        if (!AwaitRoom()) return false;
        std::vector<unsigned char> bytes(sizeof message + size);
        std::memcpy(bytes.data(), &message, sizeof message);
        if (size > 0) std::memcpy(bytes.data() + sizeof message, payload, size);
        if (!SendWithDescriptor(PREVIEW_SOCKET_FD, bytes.data(), bytes.size(), fd)) _exit(0);
        return true;
    }
    bool SendKind(StreamMessageKind kind) {
        StreamMessage message{};
        message.kind = kind;
        return Send(message);
    }
    // `firstAudio` and `firstVideo` are the sinks' preroll samples.
    bool SendFormat(GstElement* pipeline, GstAppSink* audio, const Sample& firstAudio,
                    GstAppSink* video, const Sample& firstVideo);
    bool SendAudio(const Sample& sample);
    bool SendVideo(const Sample& sample);
    // The time of a sample from the stream's start; never earlier than `last`.
    static std::uint64_t TimeOf(const Sample& sample, std::uint64_t last);

    const std::uint32_t m_id;
    std::optional<Command>& m_next;
    // Set by a stop or a new play command and never cleared; from then on Send refuses every
    // message of this stream.
    bool m_ended = false;
    StreamFormat m_format{};
    FrameSlots m_slots;
    // Nanoseconds, as in the messages: where the next chunk of sound starts, and below it the time
    // of the latest frame.
    std::uint64_t m_audioTime = 0;
    std::uint64_t m_videoTime = 0;
};

// Running time leaves out where the segment starts: at normal speed, a time stamp of 2.5 s in a
// segment from 2 s gives 0.5 s. A sample without a usable time gets `last`, and an earlier one is
// raised to it.
std::uint64_t Streaming::TimeOf(const Sample& sample, std::uint64_t last) {
    const GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    const GstSegment* segment = gst_sample_get_segment(sample.get());
    if (!GST_BUFFER_PTS_IS_VALID(buffer) || segment == nullptr) return last;
    const guint64 running =
        gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (running == GST_CLOCK_TIME_NONE) return last;
    return std::clamp<std::uint64_t>(running, last, LATEST_STREAM_TIME);
}

// The branches allow several formats, so the actual one is read from the first samples. A sink
// that exists but has no first sample makes this false, and nothing is sent.
bool Streaming::SendFormat(GstElement* pipeline, GstAppSink* audio, const Sample& firstAudio,
                           GstAppSink* video, const Sample& firstVideo) {
    // Stays -1 when the length is unknown.
    m_format.duration = -1;
    gint64 duration = 0;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
        m_format.duration = duration;
    }
    if (audio != nullptr) {
        GstAudioInfo info;
        if (!firstAudio ||
            !gst_audio_info_from_caps(&info, gst_sample_get_caps(firstAudio.get()))) {
            return false;
        }
        switch (GST_AUDIO_INFO_FORMAT(&info)) {
            case GST_AUDIO_FORMAT_S16:
                m_format.sampleFormat = SAMPLES_S16;
                break;
            case GST_AUDIO_FORMAT_S32:
                m_format.sampleFormat = SAMPLES_S32;
                break;
            case GST_AUDIO_FORMAT_F32:
                m_format.sampleFormat = SAMPLES_F32;
                break;
            default:
                return false;
        }
        m_format.hasAudio = 1;
        m_format.rate = GST_AUDIO_INFO_RATE(&info);
        m_format.channels = GST_AUDIO_INFO_CHANNELS(&info);
    }
    if (video != nullptr) {
        GstVideoInfo info;
        if (!firstVideo ||
            !gst_video_info_from_caps(&info, gst_sample_get_caps(firstVideo.get()))) {
            return false;
        }
        m_format.hasVideo = 1;
        m_format.width = GST_VIDEO_INFO_WIDTH(&info);
        m_format.height = GST_VIDEO_INFO_HEIGHT(&info);
        m_format.frameSlots = FRAME_SLOTS;
        if (!m_slots.Create(FrameBytes(m_format))) return false;
    }
    StreamMessage message{};
    message.kind = STREAM_FORMAT;
    message.format = m_format;
    // The shared memory goes along with the format, so the program has it before any message names
    // a slot.
    return Send(message, nullptr, 0, video != nullptr ? m_slots.File() : -1);
}

bool Streaming::SendAudio(const Sample& sample) {
    GstBuffer* buffer = gst_sample_get_buffer(sample.get());
    GstMapInfo samples;
    if (!gst_buffer_map(buffer, &samples, GST_MAP_READ)) return false;
    // A frame holds one sample of each channel: 4 bytes for stereo S16, 8 for stereo F32. Chunks
    // are cut to whole frames; were the limit 10 bytes, stereo S16 would go in chunks of 8.
    const std::size_t frameBytes =
        m_format.channels * (m_format.sampleFormat == SAMPLES_S16 ? 2 : 4);
    const std::size_t chunk = MAX_AUDIO_BYTES / frameBytes * frameBytes;
    m_audioTime = TimeOf(sample, m_audioTime);
    bool sent = true;
    // Bytes at the end that make no whole frame are left out.
    for (std::size_t offset = 0; sent && offset + frameBytes <= samples.size; offset += chunk) {
        const std::size_t size = std::min(chunk, (samples.size - offset) / frameBytes * frameBytes);
        StreamMessage message{};
        message.kind = STREAM_AUDIO;
        message.time = m_audioTime;
        sent = Send(message, samples.data + offset, size);
        // The next chunk starts where this one ends: 480 frames at a rate of 48000 add 10000000
        // ns, or 10 ms.
        m_audioTime += size / frameBytes * GST_SECOND / m_format.rate;
    }
    gst_buffer_unmap(buffer, &samples);
    return sent;
}

bool Streaming::SendVideo(const Sample& sample) {
    std::optional<std::uint32_t> slot;
    // With every slot in use the program still has frames to show, and this wait holds the decoder
    // back. Interrupted reads the command that frees a slot, or the one that ends the stream.
    while (!(slot = m_slots.FreeSlot())) {
        pollfd socket{PREVIEW_SOCKET_FD, POLLIN, 0};
        poll(&socket, 1, 100);
        if (Interrupted()) return false;
    }
    GstVideoInfo info;
    GstVideoFrame frame;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(sample.get())) ||
        static_cast<std::uint32_t>(GST_VIDEO_INFO_WIDTH(&info)) != m_format.width ||
        static_cast<std::uint32_t>(GST_VIDEO_INFO_HEIGHT(&info)) != m_format.height ||
        !gst_video_frame_map(&frame, &info, gst_sample_get_buffer(sample.get()), GST_MAP_READ)) {
        return false;  // a stream that changes its size midway ends there
    }
    unsigned char* pixels = m_slots.Take(*slot);
    const std::size_t rowBytes = std::size_t(m_format.width) * FRAME_BYTES_PER_PIXEL;
    const auto* rows = static_cast<const unsigned char*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0));
    const std::size_t stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    // The decoder may pad its rows to a stride, while rows in the slot follow each other without
    // gaps, so they are copied one by one.
    for (std::uint32_t row = 0; row < m_format.height; ++row) {
        std::memcpy(pixels + row * rowBytes, rows + row * stride, rowBytes);
    }
    gst_video_frame_unmap(&frame);
    m_videoTime = TimeOf(sample, m_videoTime);
    StreamMessage message{};
    message.kind = STREAM_VIDEO;
    message.time = m_videoTime;
    message.slot = *slot;
    return Send(message);
}

// Play reports the end or the failure itself whenever it returns true, so only a false result is
// reported here. A stream the program has ended gets no closing message.
void Streaming::Run(int file) {
    const bool played = InEitherReading(
        [this, file](Reading reading) { return Play(file, reading); }, [this] { return m_ended; });
    if (!played && !m_ended) SendKind(STREAM_FAILED);
}

bool Streaming::Play(int file, Reading reading) {
    const MappedFile mapped(file);
    // Declared before the pipeline, as `mapped` is, so both outlive it: AddBranch is given the
    // address of this one.
    Branches branches;
    GstAppSink* none = nullptr;
    const Pipeline pipeline = Build("decodebin name=decode", mapped, reading, none);
    if (!pipeline) return false;
    branches.pipeline = pipeline.get();
    GstElement* decode = gst_bin_get_by_name(GST_BIN(pipeline.get()), "decode");
    g_signal_connect(decode, "pad-added", G_CALLBACK(AddBranch), &branches);
    gst_object_unref(decode);
    const StopRequest stop = [this] { return Interrupted(); };
    GstAppSink* audio = nullptr;
    GstAppSink* video = nullptr;
    if (gst_element_set_state(pipeline.get(), GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        Settle(pipeline.get(), stop)) {
        std::lock_guard<std::mutex> lock(branches.mutex);
        audio = branches.audio;
        video = branches.video;
    }
    if (m_ended) return true;
    // The sinks' first samples; a stream that ends before its first gives
    // nothing this way.
    const auto first = [](GstAppSink* sink) {
        return Sample(sink != nullptr ? gst_app_sink_try_pull_preroll(sink, STOP_POLL) : nullptr);
    };
    const Sample firstAudio = first(audio);
    const Sample firstVideo = first(video);
    if (!firstAudio && !firstVideo) return false;
    if (!SendFormat(pipeline.get(), audio, firstAudio, video, firstVideo)) {
        // Returning true afterwards keeps Run from reporting the failure a second time.
        if (!m_ended) SendKind(STREAM_FAILED);
        return true;
    }
    // The first samples served only for the format. An appsink gives its preroll sample again as
    // the first one pulled in playing, so nothing is lost by not sending them.
    gst_element_set_state(pipeline.get(), GST_STATE_PLAYING);
    Sample nextAudio;
    Sample nextVideo;
    bool audioDone = audio == nullptr;
    bool videoDone = video == nullptr;
    // Takes the sink's next sample if it comes within `wait`.
    const auto take = [](GstAppSink* sink, Sample& sample, bool& done, GstClockTime wait) {
        // A sample not yet sent is kept, not replaced. An empty pull may be a mere timeout, so
        // only the sink's end of stream marks it done.
        if (done || sample) return;
        sample.reset(gst_app_sink_try_pull_sample(sink, wait));
        if (!sample && gst_app_sink_is_eos(sink)) done = true;
    };
    auto lastSample = std::chrono::steady_clock::now();
    while (!Interrupted() && !Failed(pipeline.get())) {
        take(audio, nextAudio, audioDone, 0);
        take(video, nextVideo, videoDone, 0);
        // One stream waits a moment for the other, so the two go in order.
        if (!nextAudio && !audioDone)
            take(audio, nextAudio, audioDone, nextVideo ? PARTNER_WAIT : STOP_POLL);
        if (!nextVideo && !videoDone)
            take(video, nextVideo, videoDone, nextAudio ? PARTNER_WAIT : STOP_POLL);
        if (!nextAudio && !nextVideo) {
            if (audioDone && videoDone) break;
            // A decoder that has stopped giving anything ends the stream.
            if (std::chrono::steady_clock::now() - lastSample > LONGEST_WAIT) break;
            continue;
        }
        lastSample = std::chrono::steady_clock::now();
        // The earlier one goes and the other is held for the next round: with sound at 40 ms and a
        // frame at 33 ms the frame goes first, and the sound is then compared with the next frame.
        // Sound wins a tie, and a sample without a time counts as 0.
        const bool audioFirst =
            nextAudio && (!nextVideo || TimeOf(nextAudio, 0) <= TimeOf(nextVideo, 0));
        const bool sent = audioFirst ? SendAudio(nextAudio) : SendVideo(nextVideo);
        (audioFirst ? nextAudio : nextVideo).reset();
        // Unsent without a request to end means a buffer that could not be read or a frame of
        // another size; the stream then closes with STREAM_END.
        if (!sent) {
            if (m_ended) return true;
            break;
        }
    }
    if (!m_ended) SendKind(STREAM_END);
    return true;
}

}  // namespace

void PreparePlayback() {
    static const char* const PLUGINS[] = {"coreelements",
                                          "gio",
                                          "typefindfunctions",
                                          "playback",
                                          "app",
                                          "audioconvert",
                                          "audioresample",
                                          "videoconvertscale",
                                          "wavparse",
                                          "aiff",
                                          "audioparsers",
                                          "ogg",
                                          "vorbis",
                                          "opus",
                                          "flac",
                                          "mpg123",
                                          "theora",
                                          "vpx",
                                          "matroska",
                                          "isomp4",
                                          "libav",
                                          "modplug",
                                          "openmpt",
                                          "wildmidi",
                                          "midi",
                                          "fluidsynthmidi",
                                          "speex",
                                          "id3demux",
                                          "avi"};
    // A plug-in that is not installed gives null and is passed over. Giving back the reference
    // does not unload the others.
    for (const char* name : PLUGINS) {
        GstPlugin* plugin = gst_plugin_load_by_name(name);
        if (plugin != nullptr) gst_object_unref(plugin);
    }
}

void ServePlayback() {
    std::optional<Command> next;
    while (true) {
        Command command;
        if (next) {
            command = std::move(*next);
            // Moving from the optional leaves it filled, so without this the same command would be
            // taken again.
            next.reset();
        } else {
            ReceiveCommand(true, command);
        }
        // Anything else is late, for a stream already ended, or of no sense.
        if (command.command.kind == PLAYBACK_PLAY && command.file.Valid()) {
            // `command` owns the file and outlives the call, which gets only the bare descriptor.
            // A play command that arrives meanwhile is left in `next` and served in the next
            // round.
            Streaming(command.command.id, next).Run(command.file.Get());
        }
    }
}
