/*
 * Lets a window play sounds and videos without waiting on the process that decodes them. The
 * player's methods run on the caller's thread: they post commands to a queue or read shared state,
 * while a detached worker thread owns the process's socket, the opened file and the stream. The
 * worker starts the process ahead, hands it the file, checks each message that comes back and
 * queues its samples and frames in a RawOutput. Callbacks go back through the shared state, which
 * both sides hold by shared pointer and which therefore outlives whichever of them ends first.
 */
#include "playback/stream_player.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <thread>

#include "descriptors/regular_file.h"
#include "playback/raw_output.h"
#include "playback/stream_checks.h"
#include "preview_client/preview_process.h"
#include "preview_client/sandboxed_program.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/preview_protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a new process may take to be ready; how long a stream may take
// to be described (the process gives up on a file after 8 s itself); and
// how long the process may send nothing while the output wants more.
constexpr auto LONGEST_START = std::chrono::seconds(10);
constexpr auto LONGEST_DESCRIBING = std::chrono::seconds(10);
constexpr auto LONGEST_SILENCE = std::chrono::seconds(10);
// How often the output's progress is looked at while a stream lasts.
constexpr int WATCH_MS = 10;
// How long after its start the player starts its process.
constexpr int SPARE_DELAY_MS = 1000;
// How long the player's end waits for its thread before leaving it.
constexpr auto PATIENCE = std::chrono::milliseconds(1000);

struct Command {
    enum Kind { LOAD, PLAY, PAUSE, STOP } kind;
    std::string path;  // with LOAD; empty for a file that is no sound or video
};

}  // namespace

// Held by the player, its thread and the output's callbacks alike. The mutex guards `threadEnded`,
// `quitting`, `commands`, `events`, `output` and `pid`; the atomics are read without it.
struct StreamPlayer::Shared {
    std::mutex mutex;
    std::condition_variable ended;
    bool threadEnded = false;
    bool quitting = false;
    std::deque<Command> commands;
    // An eventfd is a counter: several wakes before the worker looks add up, and one read sets it
    // back to 0.
    UniqueFd wake{eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)};
    Events events;
    std::shared_ptr<RawOutput> output;
    pid_t pid = -1;  // never signalled once reaped

    // Written by the window's thread as well as the worker's, so that Load and Stop show at once.
    std::atomic<int> state{STOPPED};
    std::atomic<std::int64_t> durationMs{-1};
    std::atomic<std::uint32_t> width{0};
    std::atomic<std::uint32_t> height{0};

    // The command is in the queue before the wake, so a worker that wakes finds it there.
    void Post(Command command) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            commands.push_back(std::move(command));
        }
        Wake();
    }
    // Takes no lock, so it may be called with the mutex held, as the destructor does. A write
    // refused because the counter is full loses nothing: the descriptor is readable then anyway.
    void Wake() {
        const std::uint64_t one = 1;
        (void)!write(wake.Get(), &one, sizeof one);
    }
    // Hands out a reference of the caller's own: the worker may replace the output meanwhile, and
    // the caller's stays alive until it is done with it.
    std::shared_ptr<RawOutput> Output() {
        std::lock_guard<std::mutex> lock(mutex);
        return output;
    }
    // Runs the callback with the mutex held, so that none runs once the destructor has cleared
    // `events`. A callback must therefore not call a player method that takes the mutex, such as
    // Play or PositionMs: it would wait for itself.
    void Say(const std::function<void(const Events&)>& say) {
        std::lock_guard<std::mutex> lock(mutex);
        say(events);
    }
};

namespace {

// The player's thread: the process, the stream and the output.
class Worker {
  public:
    explicit Worker(std::shared_ptr<StreamPlayer::Shared> shared) : m_shared(std::move(shared)) {}
    void Run();

  private:
    // IDLE: nothing is received, though an output that played to its end may remain for its last
    // frame. DESCRIBING: the file is sent, its format awaited, and there is no output yet.
    // STREAMING: samples and frames arrive. ENDING: no more will come, and the output plays what
    // it holds.
    enum Phase { IDLE, DESCRIBING, STREAMING, ENDING };

    bool TakeCommands();
    void Handle(const Command& command);
    void Load(const std::string& path);
    void Play();

    // Starts the process when none runs; the user hears why not only when
    // a sound is to play (SayWhyNothingPlays).
    bool EnsureProcess();
    void SayWhyNothingPlays();
    void EndProcess();
    bool SendCommand(PlaybackCommandKind kind, std::uint32_t slot = 0, int fd = -1);

    void StartStream();
    void StopStream();
    void ReadMessages();
    // False means that the process broke the protocol, and the caller ends it; a file that merely
    // cannot be decoded gives true.
    bool Accept(const StreamMessage& message, const unsigned char* payload, std::size_t size,
                UniqueFd& attached);
    bool TakeFormat(const StreamFormat& format, UniqueFd& frames);
    void ProcessGone();
    void Broken();
    void FileFailed();
    void WatchOutput();
    void WatchDeadlines();
    void SetOutput(std::shared_ptr<RawOutput> output);
    void Warn(bool& said, const std::string& text);

    std::shared_ptr<StreamPlayer::Shared> m_shared;
    StreamPlayer::Shared& S() { return *m_shared; }

    UniqueFd m_socket;
    bool m_startFailed = false;  // tried again at the next command
    bool m_unconfined = false;   // never again this run
    bool m_startFailureSaid = false;
    bool m_unconfinedSaid = false;
    // Each stream takes the next number, and messages carry it back, so that leftovers of a
    // stopped stream are told apart from the current one's.
    std::uint32_t m_lastId = 0;

    UniqueFd m_file;            // kept for playing again from the start
    bool m_fileFailed = false;  // it cannot be decoded: Play does nothing
    // Play was asked for before the preroll; WatchOutput then starts the output. Load, Pause and
    // Stop take the wish back.
    bool m_autoplay = false;
    bool m_loadToSay = false;  // the file's first preroll is told to the window
    Phase m_phase = IDLE;
    std::uint32_t m_id = 0;
    StreamFormat m_format{};
    std::shared_ptr<RawOutput> m_output;
    bool m_prerolled = false;
    // Mapped by TakeFormat and unmapped by StopStream, with `m_framesSize` as its length; null for
    // a sound.
    const unsigned char* m_frames = nullptr;
    std::size_t m_framesSize = 0;
    ForwardTimes m_audioTimes;
    ForwardTimes m_videoTimes;
    Clock::time_point m_deadline;
    // Counts messages of the current stream, not leftovers of earlier ones.
    Clock::time_point m_lastMessage;
    // One byte more than the largest message, so that a longer one, cut to the buffer, still shows
    // as too long.
    std::vector<unsigned char> m_buffer =
        std::vector<unsigned char>(sizeof(StreamMessage) + MAX_AUDIO_BYTES + 1);
};

void Worker::Run() {
    // Ready before the first sound is chosen, but started once the window's
    // own start is past, unless a sound comes first.
    pollfd wake{S().wake.Get(), POLLIN, 0};
    // The wake is not read here, so a command that cuts this wait short also makes the loop's
    // first poll return at once.
    poll(&wake, 1, SPARE_DELAY_MS);
    EnsureProcess();
    while (TakeCommands()) {
        // Replaces a process that ended, ready for the next stream. Without the check of
        // `m_startFailed`, a program that cannot start would be tried again on every pass.
        if (!m_socket.Valid() && !m_startFailed) EnsureProcess();
        // While the output is full, the socket is left alone and the messages wait in it. Without
        // an output the socket is read too, since the description comes that way and the process's
        // end shows there.
        const bool reading = m_socket.Valid() && (!m_output || !m_output->Full());
        pollfd ready[2] = {{S().wake.Get(), POLLIN, 0}, {m_socket.Get(), POLLIN, 0}};
        // An idle worker sleeps until a command or the socket wakes it. During a stream it looks
        // every 10 ms, because an output that has room again or a deadline that passes wakes
        // nothing.
        const int timeout = m_phase == IDLE ? -1 : WATCH_MS;
        if (poll(ready, reading ? 2 : 1, timeout) < 0 && errno != EINTR) break;
        std::uint64_t woken;
        // Read before the next TakeCommands: a command posted after this read makes the descriptor
        // readable again, so none is slept through.
        if ((ready[0].revents & POLLIN) != 0) (void)!read(S().wake.Get(), &woken, sizeof woken);
        // Any event counts, not just POLLIN: a hang-up or an error must reach ReadMessages too,
        // which then finds the process gone.
        if (reading && ready[1].revents != 0) ReadMessages();
        // ReadMessages may have dropped the output or ended the stream just before, so both are
        // looked at afresh.
        if (m_output && m_phase != IDLE) WatchOutput();
        WatchDeadlines();
    }
    StopStream();
    EndProcess();
}

// Takes the whole queue at once and handles it unlocked: the handlers lock the mutex themselves,
// in SetOutput and EndProcess. Once the player is quitting, commands still queued are dropped.
bool Worker::TakeCommands() {
    std::deque<Command> commands;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        if (S().quitting) return false;
        commands.swap(S().commands);
    }
    for (const Command& command : commands) Handle(command);
    return true;
}

void Worker::Handle(const Command& command) {
    switch (command.kind) {
        case Command::LOAD:
            Load(command.path);
            break;
        case Command::PLAY:
            Play();
            break;
        case Command::PAUSE:
            // Before there is an output, pausing just withdraws an earlier Play: the file still
            // gets ready, but does not start.
            if (m_output) m_output->SetPlaying(false);
            m_autoplay = false;
            if (m_output) S().state = StreamPlayer::PAUSED;
            break;
        case Command::STOP:
            // The file stays open, so that Play can send it again from the start.
            StopStream();
            m_autoplay = false;
            break;
    }
}

void Worker::Load(const std::string& path) {
    StopStream();
    m_file.Reset();
    m_autoplay = false;
    m_loadToSay = false;
    m_startFailed = false;
    // Taken as failed until it is open, so that after an empty path or a file that does not open,
    // Play does nothing.
    m_fileFailed = true;
    struct stat info;
    if (path.empty() || OpenRegularFile(path.c_str(), m_file, info) != RegularFileOpening::OPEN) {
        return;
    }
    m_fileFailed = false;
    m_loadToSay = true;
    // Streams at once, without waiting for Play, so that the output is prerolled and `loaded` can
    // be told.
    StartStream();
}

// Starts a new stream when idle and resumes a prerolled output. In between, while the file is
// described or the output prerolls, `m_autoplay` alone remembers the wish.
void Worker::Play() {
    if (m_fileFailed || !m_file.Valid()) return;
    // Gives a process that could not start another chance; one that could not confine itself stays
    // refused through `m_unconfined`.
    m_startFailed = false;
    m_autoplay = true;
    if (m_phase == IDLE) {
        StartStream();
    } else if (m_output && m_prerolled) {
        m_output->SetPlaying(true);
        S().state = StreamPlayer::PLAYING;
    }
}

// Blocks the worker until the new process answers, for up to LONGEST_START; commands wait in the
// queue meanwhile.
bool Worker::EnsureProcess() {
    if (m_socket.Valid()) return true;
    if (m_unconfined || m_startFailed) return false;
    const std::string program = PreviewProgramPath();
    StartedProgram started = StartSandboxedProgram(program, PLAYBACK_ARGUMENT, false);
    {
        // Made known before the wait for the answer, so that the player's destructor can kill a
        // process that is still starting.
        std::lock_guard<std::mutex> lock(S().mutex);
        S().pid = started.pid;
    }
    m_socket = std::move(started.socket);
    std::uint32_t confinement = 0;
    const ReadyAnswer answer = started.pid > 0
                                   ? AwaitReadyAnswer(m_socket.Get(), LONGEST_START, confinement)
                                   : ReadyAnswer::NONE;
    if (answer == ReadyAnswer::READY) return true;
    EndProcess();
    m_startFailed = true;
    m_unconfined = answer == ReadyAnswer::UNCONFINED;
    return false;
}

void Worker::SayWhyNothingPlays() {
    const std::string program = PreviewProgramPath();
    if (m_unconfined) {
        Warn(m_unconfinedSaid, "Sounds and videos do not play: the preview program \"" + program +
                                   "\" could not confine itself in its sandbox.");
    } else {
        Warn(m_startFailureSaid, "Sounds and videos cannot play: the preview program \"" + program +
                                     "\" is missing or could not start.");
    }
}

void Worker::EndProcess() {
    m_socket.Reset();
    // Reaped under the mutex, and the pid cleared before it is released: the other thread can then
    // not signal a number that the system has given to another process.
    std::lock_guard<std::mutex> lock(S().mutex);
    if (S().pid > 0) EndAndReap(S().pid);
    S().pid = -1;
}

// Stamps the command with the current stream's id. False when there is no socket or the send
// fails; StartStream takes that as a dead process, while the other callers go on.
bool Worker::SendCommand(PlaybackCommandKind kind, std::uint32_t slot, int fd) {
    const PlaybackCommand command{m_id, kind, slot};
    return m_socket.Valid() && SendWithDescriptor(m_socket.Get(), &command, sizeof command, fd);
}

void Worker::StartStream() {
    // Must come before the new id is taken: the stop it sends has to carry the old stream's id.
    StopStream();
    // A process that died since its last stream gets one successor.
    m_id = ++m_lastId;
    bool sent = false;
    // If the first send fails, the process is ended and the second pass starts another. When that
    // fails too, the phase stays IDLE and a later Play may try again.
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
        if (!EnsureProcess()) {
            SayWhyNothingPlays();
            return;
        }
        sent = SendCommand(PLAYBACK_PLAY, 0, m_file.Get());
        if (!sent) EndProcess();
    }
    if (!sent) return;
    m_phase = DESCRIBING;
    m_prerolled = false;
    // Times start over with each stream: after one that had reached 5 s, a new one beginning at 0
    // would be refused as going backwards.
    m_audioTimes = ForwardTimes();
    m_videoTimes = ForwardTimes();
    m_deadline = Clock::now() + LONGEST_DESCRIBING;
    m_lastMessage = Clock::now();
}

// May be called in any phase, also twice in a row: the stop is sent just when a stream is on, and
// the mapping is released once.
void Worker::StopStream() {
    // Not sent when the socket is full: the process then plays on into a
    // stream nobody reads, and is ended when it keeps the next one waiting.
    if (m_phase != IDLE) SendCommand(PLAYBACK_STOP);
    m_phase = IDLE;
    SetOutput(nullptr);
    if (m_frames != nullptr) munmap(const_cast<unsigned char*>(m_frames), m_framesSize);
    m_frames = nullptr;
    S().state = StreamPlayer::STOPPED;
}

// The worker's references to the old output are dropped after the mutex is released. Its threads
// may be inside Say, waiting for that mutex, and destroying it under the lock could then wait for
// ever.
void Worker::SetOutput(std::shared_ptr<RawOutput> output) {
    std::shared_ptr<RawOutput> old;
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        old = std::move(S().output);
        S().output = output;
    }
    m_output = std::move(output);
}

void Worker::ReadMessages() {
    // A bounded number at a time, so the output is watched in between.
    for (int count = 0; count < 64 && m_socket.Valid() && (!m_output || !m_output->Full());
         ++count) {
        int attached = -1;
        const ssize_t size =
            ReceiveWithDescriptor(m_socket.Get(), m_buffer.data(), m_buffer.size(), attached);
        // Owned from here on, so that every way out of this pass closes a descriptor nobody took.
        UniqueFd fd(attached);
        if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        // 0 is the other end closed, less than 0 a failed socket; either way the process is of no
        // more use.
        if (size <= 0) {
            ProcessGone();
            return;
        }
        StreamMessage message;
        if (static_cast<std::size_t>(size) < sizeof message) {
            Broken();
            return;
        }
        // Copied out, since the bytes in the buffer need not be aligned for the struct.
        std::memcpy(&message, m_buffer.data(), sizeof message);
        // What an earlier stream still sent is dropped.
        if (message.id != m_id || m_phase == IDLE) continue;
        m_lastMessage = Clock::now();
        if (!Accept(message, m_buffer.data() + sizeof message, size - sizeof message, fd)) {
            Broken();
            return;
        }
    }
}

// Which messages are allowed depends on the phase: first a format or a failure, then samples and
// frames, then one end. A message with a payload or descriptor that its kind does not have is
// refused.
bool Worker::Accept(const StreamMessage& message, const unsigned char* payload, std::size_t size,
                    UniqueFd& attached) {
    const bool bare = size == 0 && !attached.Valid();
    switch (m_phase) {
        case DESCRIBING:
            // The process reported the failure properly, so it is kept for the next file.
            if (message.kind == STREAM_FAILED && bare) {
                FileFailed();
                return true;
            }
            return message.kind == STREAM_FORMAT && size == 0 &&
                   TakeFormat(message.format, attached);
        case STREAMING:
            switch (message.kind) {
                case STREAM_AUDIO:
                    if (attached.Valid() || !IsWholeAudio(m_format, size) ||
                        !m_audioTimes.Accept(message.time)) {
                        return false;
                    }
                    m_output->PushAudio(message.time, payload, size);
                    return true;
                case STREAM_VIDEO:
                    // The slot's bound keeps the read inside the mapping: with 4 slots, slot 3
                    // ends exactly at its end, and slot 4 is refused.
                    if (!bare || m_format.hasVideo != 1 || message.slot >= m_format.frameSlots ||
                        !m_videoTimes.Accept(message.time)) {
                        return false;
                    }
                    // A copy: the slot is free again at once, whatever the process writes into it.
                    m_output->PushVideo(message.time,
                                        m_frames + message.slot * FrameBytes(m_format));
                    // Sent after the copy: once told, the process may overwrite the slot.
                    SendCommand(PLAYBACK_FRAME_DONE, message.slot);
                    return true;
                // A failure in the middle counts as an end: what was decoded before it still plays
                // out.
                case STREAM_END:
                case STREAM_FAILED:
                    if (!bare) return false;
                    m_output->EndOfStream();
                    m_phase = ENDING;
                    return true;
                default:
                    return false;
            }
        default:
            return false;  // nothing follows the end
    }
}

// Checks come before the mapping, and the mapping before the output. Frame memory must come with a
// video and must not come with a sound.
bool Worker::TakeFormat(const StreamFormat& format, UniqueFd& frames) {
    if (!IsPlayableFormat(format) || (format.hasVideo == 1) != frames.Valid() ||
        (frames.Valid() && !IsFrameMemory(frames.Get(), format))) {
        return false;
    }
    if (frames.Valid()) {
        const std::size_t size = FrameBytes(format) * format.frameSlots;
        // Read-only here, shared so that what the process writes later is seen. The mapping lasts
        // after the caller closes the descriptor.
        void* mapped = mmap(nullptr, size, PROT_READ, MAP_SHARED, frames.Get(), 0);
        if (mapped == MAP_FAILED) return false;
        m_frames = static_cast<const unsigned char*>(mapped);
        m_framesSize = size;
    }
    m_format = format;
    // The callbacks hold the shared state and not the worker, since they run on other threads.
    auto output = std::make_shared<RawOutput>(
        format,
        [shared = m_shared] {
            shared->Say([](const StreamPlayer::Events& events) {
                if (events.frame) events.frame();
            });
        },
        [shared = m_shared] { shared->Wake(); });
    if (!output->Ok()) {
        // This side's sound output, not the file, failed: Play tries again.
        StopStream();
        return true;
    }
    // Nanoseconds to whole milliseconds, rounded down: 2,500,999,999 becomes 2500. Any negative
    // duration becomes -1. Duration and size are set before `loaded` is told, so the window can
    // read them then.
    S().durationMs = format.duration < 0 ? -1 : format.duration / 1000000;
    S().width = format.hasVideo == 1 ? format.width : 0;
    S().height = format.hasVideo == 1 ? format.height : 0;
    SetOutput(std::move(output));
    m_phase = STREAMING;
    return true;
}

// What the loss means depends on the phase. While idle or ending nothing more is needed: Run
// starts a successor, and the output plays on from what it holds.
void Worker::ProcessGone() {
    EndProcess();
    if (m_phase == DESCRIBING) {
        FileFailed();  // it died on this file
    } else if (m_phase == STREAMING) {
        m_output->EndOfStream();  // what came plays to its end
        m_phase = ENDING;
    }
}

// The process is ended first, so StopStream has no socket left to send a stop to. The file is not
// tried again until it is loaded anew.
void Worker::Broken() {
    EndProcess();
    StopStream();
    m_fileFailed = true;
}

void Worker::FileFailed() {
    StopStream();
    m_fileFailed = true;
}

// Handles one event a pass. The output is there in every phase but IDLE and DESCRIBING, and Run
// checks for it before calling.
void Worker::WatchOutput() {
    switch (m_output->NextEvent()) {
        case RawOutput::Event::NONE:
            break;
        case RawOutput::Event::PREROLLED:
            m_prerolled = true;
            if (m_autoplay) {
                m_output->SetPlaying(true);
                S().state = StreamPlayer::PLAYING;
            }
            // Once a file, also when Play came first: the window makes room for a video.
            if (m_loadToSay) {
                m_loadToSay = false;
                S().Say([](const StreamPlayer::Events& events) {
                    if (events.loaded) events.loaded();
                });
            }
            break;
        case RawOutput::Event::ENDED:
            // The last frame stays shown; Play starts again from the start.
            m_phase = IDLE;
            S().state = StreamPlayer::STOPPED;
            // The output is paused, not dropped, so CurrentFrame still finds the last picture.
            m_output->SetPlaying(false);
            break;
        case RawOutput::Event::FAILED:
            // The file is not marked as failed, so Play may start it again with a new output.
            StopStream();
            break;
    }
}

void Worker::WatchDeadlines() {
    const Clock::time_point now = Clock::now();
    // A process that takes this long may be stuck in the file, so it is ended, and the file is not
    // tried again.
    if (m_phase == DESCRIBING && now > m_deadline) {
        EndProcess();
        FileFailed();
    } else if (m_phase == STREAMING && !m_output->Full() && now - m_lastMessage > LONGEST_SILENCE) {
        EndProcess();
        m_output->EndOfStream();
        m_phase = ENDING;
    }
}

// Marked as said even when no `warning` callback is set. The text may be captured by reference
// because Say calls at once, before returning.
void Worker::Warn(bool& said, const std::string& text) {
    if (said) return;
    said = true;
    S().Say([&text](const StreamPlayer::Events& events) {
        if (events.warning) events.warning(text);
    });
}

}  // namespace

StreamPlayer::StreamPlayer(Events events) : m_shared(std::make_shared<Shared>()) {
    m_shared->events = std::move(events);
    std::thread([shared = m_shared] {
        // The worker is a temporary, destroyed at the end of this statement: its file, socket and
        // output are let go before `threadEnded` is set.
        Worker(shared).Run();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->threadEnded = true;
        shared->ended.notify_all();
    }).detach();
}

// Killing the process frees a worker that waits for its answer; reaping it is left to the worker.
// The wait releases the mutex, which the worker needs in order to see `quitting`. If PATIENCE runs
// out, the thread goes on with the shared state it holds.
StreamPlayer::~StreamPlayer() {
    std::unique_lock<std::mutex> lock(m_shared->mutex);
    m_shared->quitting = true;
    m_shared->events = Events();
    if (m_shared->pid > 0) kill(m_shared->pid, SIGKILL);
    m_shared->Wake();
    m_shared->ended.wait_for(lock, PATIENCE, [this] { return m_shared->threadEnded; });
}

// The values are reset here and not by the worker, so that the window does not read the last
// file's size or length while the command waits. A path of another kind is posted as an empty one:
// what plays still stops, and nothing new starts.
void StreamPlayer::Load(const std::string& path) {
    m_shared->state = STOPPED;
    m_shared->width = 0;
    m_shared->height = 0;
    m_shared->durationMs = -1;
    m_shared->Post(
        {Command::LOAD, IsThumbnailOnlyFormat(PictureFormatOfPath(path)) ? path : std::string()});
}

void StreamPlayer::Play() {
    m_shared->Post({Command::PLAY, {}});
}
void StreamPlayer::Pause() {
    m_shared->Post({Command::PAUSE, {}});
}
void StreamPlayer::Stop() {
    // Shown at once; the worker sets it again when it reaches the command, after any Play queued
    // before it.
    m_shared->state = STOPPED;
    m_shared->Post({Command::STOP, {}});
}

StreamPlayer::State StreamPlayer::GetState() const {
    return static_cast<State>(m_shared->state.load());
}

std::int64_t StreamPlayer::PositionMs() const {
    const std::shared_ptr<RawOutput> output = m_shared->Output();
    return output ? output->PositionMs() : 0;
}

std::int64_t StreamPlayer::DurationMs() const {
    return m_shared->durationMs;
}
std::uint32_t StreamPlayer::VideoWidth() const {
    return m_shared->width;
}
std::uint32_t StreamPlayer::VideoHeight() const {
    return m_shared->height;
}

GstSample* StreamPlayer::CurrentFrame() const {
    const std::shared_ptr<RawOutput> output = m_shared->Output();
    return output ? output->CurrentFrame() : nullptr;
}

std::uint64_t StreamPlayer::AudioDelivered() const {
    const std::shared_ptr<RawOutput> output = m_shared->Output();
    return output ? output->AudioDelivered() : 0;
}

std::uint64_t StreamPlayer::FramesDue() const {
    const std::shared_ptr<RawOutput> output = m_shared->Output();
    return output ? output->FramesDue() : 0;
}

double StreamPlayer::MeanFrameLatenessMs() const {
    const std::shared_ptr<RawOutput> output = m_shared->Output();
    return output ? output->MeanFrameLatenessMs() : 0;
}

pid_t StreamPlayer::ProcessId() const {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    return m_shared->pid;
}

// Signals but does not reap: the worker notices the closed socket, reaps the process and clears
// the pid.
void StreamPlayer::EndProcess() {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->pid > 0) kill(m_shared->pid, SIGKILL);
}
