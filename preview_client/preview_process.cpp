#include "preview_client/preview_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>

#include "descriptors/program_path.h"
#include "preview_client/file_facts_line.h"
#include "preview_client/sandboxed_program.h"
#include "preview_shared/preview_protocol.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a new process may take to be ready, how long one told to stop
// may take before it is ended, and how long any decode may take: a 16384 by
// 16384 picture takes a few seconds, while some hostile files make
// decoders spin.
constexpr auto LONGEST_START = std::chrono::seconds(10);
constexpr auto STOP_GRACE = std::chrono::milliseconds(200);
constexpr auto LONGEST_DECODE = std::chrono::seconds(20);

constexpr int SEALS = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE;

// After this many failed processes in a row, or after any that failed to
// start, each next start waits, from the shortest pause, doubling, to the
// longest: a collection that crashes the process on every file must not
// have it started again and again.
constexpr int FAILURES_BEFORE_PAUSE = 2;
constexpr auto SHORTEST_PAUSE = std::chrono::milliseconds(500);
constexpr int LONGEST_PAUSE_DOUBLINGS = 6;

// Set by tests on the window's thread, read on the decoding thread.
std::mutex substituteMutex;
std::string substituteProgram;

// A memory file from the process, mapped here for as long as a picture
// shows it. The mapping is private and writable, so that whatever the
// toolkit might write into an image over it stays in this process.
class MappedPixels : public PixelMemory {
  public:
    MappedPixels(unsigned char* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    ~MappedPixels() override { munmap(m_bytes, m_size); }
    MappedPixels(const MappedPixels&) = delete;
    MappedPixels& operator=(const MappedPixels&) = delete;

    unsigned char* Bytes() const { return m_bytes; }

  private:
    unsigned char* m_bytes;
    std::size_t m_size;
};

// A picture at `offset` of a mapped memory file of `size` bytes, header and
// pixels whole within them, taken as it lies there; the offset just past
// it, 0 when there is none.
std::size_t ReadPicture(const std::shared_ptr<MappedPixels>& mapped, std::size_t size,
                        std::size_t offset, PicturePixels& pixels) {
    PicturePixelsHeader header;
    if (size - offset < sizeof header) return 0;
    std::memcpy(&header, mapped->Bytes() + offset, sizeof header);
    const long long count = static_cast<long long>(header.width) * header.height;
    const bool valid = std::memcmp(header.magic, PICTURE_PIXELS_MAGIC, sizeof header.magic) == 0 &&
                       header.width > 0 && header.height > 0 && header.width <= MAX_PICTURE_SIDE &&
                       header.height <= MAX_PICTURE_SIDE && count <= MAX_PICTURE_PIXELS &&
                       (header.hasAlpha == 0 || header.hasAlpha == 1) &&
                       size - offset - sizeof header >=
                           static_cast<std::size_t>(count) * (header.hasAlpha ? 4 : 3);
    if (!valid) return 0;
    pixels = PicturePixels();
    pixels.width = header.width;
    pixels.height = header.height;
    pixels.hasAlpha = header.hasAlpha != 0;
    unsigned char* rgb = mapped->Bytes() + offset + sizeof header;
    pixels.rgb = PicturePixels::Bytes(rgb, PicturePixels::Free{false});
    if (pixels.hasAlpha) {
        pixels.alpha =
            PicturePixels::Bytes(rgb + 3 * pixels.PixelCount(), PicturePixels::Free{false});
    }
    pixels.memory = mapped;
    return offset + sizeof header + pixels.PixelCount() * (pixels.hasAlpha ? 4 : 3);
}

// The picture in a memory file from the process, and the thumbnail after it
// if there is one: sealed against change, and of exactly the size their own
// headers give. A thumbnail larger than the pane is a lie.
bool TakePictures(int fd, PixelSize pane, PreviewOutcome& outcome) {
    struct stat info;
    const int seals = fcntl(fd, F_GET_SEALS);
    if (seals < 0 || (seals & SEALS) != SEALS || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size <= 0) {
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* bytes = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (bytes == MAP_FAILED) return false;
    const auto mapped = std::make_shared<MappedPixels>(static_cast<unsigned char*>(bytes), size);
    const std::size_t pictureEnd = ReadPicture(mapped, size, 0, outcome.pixels);
    bool valid = pictureEnd == size;
    if (pictureEnd != 0 && pictureEnd < size) {
        valid = ReadPicture(mapped, size, pictureEnd, outcome.thumbnail) == size &&
                outcome.thumbnail.width <= pane.width && outcome.thumbnail.height <= pane.height;
    }
    if (!valid) {
        outcome.pixels = PicturePixels();
        outcome.thumbnail = PicturePixels();
    }
    return valid;
}

// Facts only with a drawn model, and none that cannot be true.
bool PlausibleFacts(bool drawnModel, const ModelFacts& facts) {
    if (!drawnModel) {
        return facts.triangles == 0 && facts.vertices == 0 && facts.materials == 0 &&
               facts.size[0] == 0 && facts.size[1] == 0 && facts.size[2] == 0 &&
               facts.animations == 0 && facts.bones == 0 && facts.texturesNamed == 0 &&
               facts.texturesFound == 0 && facts.texturesByName == 0;
    }
    for (const double side : facts.size) {
        if (!std::isfinite(side) || side < 0) return false;
    }
    return facts.triangles > 0 && facts.vertices > 0 &&
           facts.texturesFound <= facts.texturesNamed && facts.texturesNamed <= facts.materials &&
           facts.texturesByName <= facts.materials;
}

// The facts an answer of `status` may bring for `format`.
FactsKind FactsExpected(PictureFormat format, std::int32_t status) {
    if (status == PREVIEW_THUMBNAIL_ONLY) {
        return format == PictureFormat::SOUND   ? FACTS_SOUND
               : format == PictureFormat::VIDEO ? FACTS_VIDEO
                                                : FACTS_NONE;
    }
    if (status != PREVIEW_DECODED || IsModelFormat(format)) return FACTS_NONE;
    return format == PictureFormat::FONT ? FACTS_FONT : FACTS_PICTURE;
}

// Waits at most `timeout` for a message on the socket or on the files
// socket; 1 when one is there (`fileRequest` says which), 0 when the time
// ran out, -1 when the process has gone.
int AwaitMessage(int socket, int files, Clock::duration timeout, bool& fileRequest) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count();
    pollfd ready[2] = {{socket, POLLIN, 0}, {files, POLLIN, 0}};
    const int polled =
        poll(ready, files >= 0 ? 2 : 1, static_cast<int>(std::max<long long>(0, ms)));
    if (polled < 0) return errno == EINTR ? 0 : -1;
    if (polled == 0) return 0;
    // An answer, or the end of one that died (read as such); then a request
    // for a file, unless the process has gone since it asked.
    if ((ready[0].revents & POLLIN) != 0) return 1;
    if ((ready[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return -1;
    fileRequest = (ready[1].revents & POLLIN) != 0;
    return fileRequest ? 1 : -1;
}

// What an answer for the decode, with its `pixels` (-1 when none), says;
// nothing when it does not check out.
std::optional<PreviewOutcome> OutcomeOf(const PreviewAnswer& answer, PictureFormat format,
                                        const UniqueFd& pixels, PixelSize pane,
                                        std::string factsLine) {
    PreviewOutcome outcome;
    outcome.model = answer.model;
    outcome.factsLine = std::move(factsLine);
    if (answer.thumbnailScaled > 1) return std::nullopt;
    outcome.thumbnailScaled = answer.thumbnailScaled == 1;
    switch (answer.status) {
        case PREVIEW_DECODED:
            if (!pixels.Valid() || !TakePictures(pixels.Get(), pane, outcome)) return std::nullopt;
            outcome.kind = PreviewOutcome::PICTURE;
            return outcome;
        case PREVIEW_THUMBNAIL_ONLY:
            // One picture only, within the pane.
            if (!pixels.Valid() || !TakePictures(pixels.Get(), pane, outcome) ||
                outcome.thumbnail.rgb || outcome.pixels.width > pane.width ||
                outcome.pixels.height > pane.height) {
                return std::nullopt;
            }
            outcome.kind = PreviewOutcome::THUMBNAIL;
            return outcome;
        case PREVIEW_NOT_DECODED:
            if (pixels.Valid()) return std::nullopt;
            return outcome;
        case PREVIEW_NOTHING_TO_DRAW:
            if (pixels.Valid() || !IsModelFormat(format)) return std::nullopt;
            outcome.kind = PreviewOutcome::NOTHING_TO_DRAW;
            return outcome;
        case PREVIEW_DECODER_MISSING:
            if (pixels.Valid()) return std::nullopt;
            outcome.kind = PreviewOutcome::DECODER_MISSING;
            return outcome;
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string PreviewProgramPath() {
    {
        std::lock_guard<std::mutex> lock(substituteMutex);
        if (!substituteProgram.empty()) return substituteProgram;
    }
    const std::string folder = FolderOfRunningProgram();
    const std::string candidates[] = {folder + "/" + PREVIEW_PROGRAM_NAME,
                                      folder + "/../libexec/brindlemark/" + PREVIEW_PROGRAM_NAME};
    for (const std::string& candidate : candidates) {
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return candidates[0];
}

void SubstitutePreviewProgram(const std::string& program) {
    std::lock_guard<std::mutex> lock(substituteMutex);
    substituteProgram = program;
}

PreviewProcess::~PreviewProcess() {
    std::lock_guard<std::mutex> lock(m_decoding);
    Discard();
}

void PreviewProcess::Start() {
    std::lock_guard<std::mutex> lock(m_decoding);
    EnsureRunning();
}

void PreviewProcess::End() {
    std::lock_guard<std::mutex> lock(m_processMutex);
    if (m_pid > 0) kill(m_pid, SIGKILL);
}

std::vector<std::string> PreviewProcess::TakeWarnings() {
    std::lock_guard<std::mutex> lock(m_warningsMutex);
    std::vector<std::string> warnings;
    warnings.swap(m_warnings);
    return warnings;
}

void PreviewProcess::Warn(bool& said, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_warningsMutex);
    if (said) return;
    said = true;
    m_warnings.push_back(text);
}

void PreviewProcess::Discard() {
    m_socket.Reset();
    m_filesSocket.Reset();
    std::lock_guard<std::mutex> lock(m_processMutex);
    if (m_pid > 0) EndAndReap(m_pid);
    m_pid = -1;
}

bool PreviewProcess::EnsureRunning() {
    if (m_socket.Valid()) return true;
    if (m_previewsOff || Clock::now() < m_noStartBefore) return false;
    Discard();  // reaps what went before
    const std::string program = PreviewProgramPath();
    StartedProgram started = StartSandboxedProgram(program, "", true);
    if (started.pid > 0) {
        std::lock_guard<std::mutex> lock(m_processMutex);
        m_pid = started.pid;
    }
    m_socket = std::move(started.socket);
    m_filesSocket = std::move(started.filesSocket);
    if (started.pid <= 0 || !AwaitReady()) {
        Discard();
        if (m_previewsOff) {
            Warn(m_unconfinedSaid, "Previews are off: the preview program \"" + program +
                                       "\" could not confine itself in its sandbox.");
        } else {
            CountFailure(true);
            Warn(m_startFailureSaid, "Pictures cannot be previewed: the preview program \"" +
                                         program + "\" is missing or could not start.");
        }
        return false;
    }
    return true;
}

bool PreviewProcess::AwaitReady() {
    std::uint32_t confinement = 0;
    switch (AwaitReadyAnswer(m_socket.Get(), LONGEST_START, confinement)) {
        case ReadyAnswer::READY:
            break;
        case ReadyAnswer::UNCONFINED:
            m_previewsOff = true;
            return false;
        case ReadyAnswer::NONE:
            return false;
    }
    if ((confinement & CONFINED_FILES) == 0) {
        Warn(m_noLandlockSaid,
             "Previews run in a weaker sandbox: this system's kernel has no Landlock, so the "
             "preview program is kept from writing files and from the network, but not from "
             "reading the user's files.");
    }
    if ((confinement & CONFINED_NAMESPACES) == 0) {
        Warn(m_noNamespacesSaid,
             "Previews run without namespaces of their own: this system does not allow "
             "unprivileged user namespaces.");
    }
    return true;
}

void PreviewProcess::CountFailure(bool atStart) {
    ++m_failuresInARow;
    // A process that cannot start will not start the next moment either.
    const int freeRestarts = atStart ? 0 : FAILURES_BEFORE_PAUSE - 1;
    if (m_failuresInARow <= freeRestarts) return;
    const int doublings = std::min(m_failuresInARow - freeRestarts - 1, LONGEST_PAUSE_DOUBLINGS);
    m_noStartBefore = Clock::now() + SHORTEST_PAUSE * (1 << doublings);
}

PreviewOutcome PreviewProcess::Decode(int file, const std::string& name, PictureFormat format,
                                      PixelSize thumbnailPane,
                                      const std::function<bool()>& superseded, bool thumbnailOnly,
                                      SideFiles* sideFiles) {
    std::lock_guard<std::mutex> lock(m_decoding);
    PreviewRequest request{++m_lastId,
                           static_cast<std::uint32_t>(format),
                           static_cast<std::uint32_t>(std::max(0, thumbnailPane.width)),
                           static_cast<std::uint32_t>(std::max(0, thumbnailPane.height)),
                           thumbnailOnly ? 1u : 0u,
                           {},
                           {}};
    if (format == PictureFormat::OTHER_MODEL) {
        const std::string extension = ExtensionOfPath(name);
        if (extension.size() >= sizeof request.extension) return {};
        std::memcpy(request.extension, extension.c_str(), extension.size() + 1);
    }
    if (IsModelFormat(format)) {
        const std::string fileName = name.substr(name.rfind('/') + 1);
        if (fileName.size() < sizeof request.fileName) {
            std::memcpy(request.fileName, fileName.c_str(), fileName.size() + 1);
        }
    }
    // A process that died since its last answer gets one successor.
    bool sent = false;
    for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
        if (!EnsureRunning()) return {PreviewOutcome::NO_PROCESS, {}, {}, {}, {}, false};
        sent = SendWithDescriptor(m_socket.Get(), &request, sizeof request, file);
        if (!sent) Discard();
    }
    SideFiles none("");
    PreviewOutcome outcome;
    if (sent) {
        outcome = AwaitAnswer(request, sideFiles != nullptr ? *sideFiles : none, superseded);
    } else {
        CountFailure(false);
        outcome.kind = PreviewOutcome::CRASHED;
    }
    if (outcome.kind == PreviewOutcome::CRASHED) {
        Warn(m_crashSaid, "The preview program crashed on \"" + name +
                              "\"; it is started again for the next file.");
    }
    if (outcome.kind == PreviewOutcome::DECODER_MISSING) {
        Warn(m_decoderMissingSaid,
             std::string("DDS, PSD, PSB, OpenEXR and Radiance HDR textures are previewed once "
                         "the package \"") +
                 TEXTURE_PACKAGE_NAME + "\" is installed.");
    }
    return outcome;
}

PreviewOutcome PreviewProcess::AwaitAnswer(const PreviewRequest& request, SideFiles& sideFiles,
                                           const std::function<bool()>& superseded) {
    const std::uint32_t id = request.id;
    const PictureFormat format = static_cast<PictureFormat>(request.format);
    const PixelSize pane{static_cast<int>(request.thumbnailWidth),
                         static_cast<int>(request.thumbnailHeight)};
    const Clock::time_point deadline = Clock::now() + LONGEST_DECODE;
    Clock::time_point stopDeadline = Clock::time_point::max();
    PreviewOutcome::Kind failure = PreviewOutcome::BROKEN;
    while (true) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            failure = PreviewOutcome::TIMED_OUT;
            break;
        }
        if (now >= stopDeadline) {
            failure = PreviewOutcome::STOPPED;
            break;
        }
        if (stopDeadline == Clock::time_point::max() && superseded()) {
            // Not sent when the socket is full: the grace runs out all the same.
            const PreviewRequest stop{id, 0, 0, 0, 0, {}, {}};
            SendWithDescriptor(m_socket.Get(), &stop, sizeof stop, -1);
            stopDeadline = now + STOP_GRACE;
        }
        const Clock::duration left = std::min(deadline, stopDeadline) - now;
        bool fileRequest = false;
        const int waiting = AwaitMessage(
            m_socket.Get(), m_filesSocket.Get(),
            std::min<Clock::duration>(std::chrono::milliseconds(10), left), fileRequest);
        if (waiting < 0) {
            failure = PreviewOutcome::CRASHED;  // the process died on this file
            break;
        }
        if (waiting == 0) continue;
        if (fileRequest) {
            if (!sideFiles.Serve(m_filesSocket.Get(), id)) break;
            continue;
        }
        PreviewAnswer answer{};
        int attached = -1;
        const ssize_t size =
            ReceiveWithDescriptor(m_socket.Get(), &answer, sizeof answer, attached);
        UniqueFd pixels(attached);
        if (size == 0) {
            failure = PreviewOutcome::CRASHED;
            break;
        }
        if (size != sizeof answer || answer.id > id || answer.id == 0) break;  // broken protocol
        if (answer.id < id) continue;  // the answer to a decode given up before
        std::optional<std::string> factsLine =
            FileFactsLine(answer.facts, FactsExpected(format, answer.status));
        if (!factsLine || !PlausibleFacts(IsModelFormat(format) && answer.status == PREVIEW_DECODED,
                                          answer.model)) {
            break;
        }
        std::optional<PreviewOutcome> outcome =
            OutcomeOf(answer, format, pixels, pane, std::move(*factsLine));
        if (!outcome) break;  // a picture that does not check out, or an answer of no sense
        m_failuresInARow = 0;
        return std::move(*outcome);
    }
    Discard();
    if (failure != PreviewOutcome::STOPPED) CountFailure(false);
    return {failure, {}, {}, {}, {}, false};
}
