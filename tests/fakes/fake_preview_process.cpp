// A preview process that breaks the protocol on its first request, as a
// compromised one might, in the way its program name names after its last
// "fake-preview-" (the tests start it through a link of that name, since the
// program passes a preview process no variables of its own); it then waits
// until the program ends it. Started as the playback process, it serves
// streams that break the protocol instead (ServeBrokenPlayback). The program
// must survive each.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <string>

#include "descriptors/write_all.h"
#include "preview_shared/picture_pixels.h"
#include "preview_shared/playback_protocol.h"
#include "preview_shared/preview_protocol.h"

namespace {

constexpr std::uint32_t EVERY_CONFINEMENT =
    CONFINED_FILES | CONFINED_NETWORK | CONFINED_SCOPES | CONFINED_NAMESPACES;

// Claims every confinement, as the real process does on this kernel, but
// for what `confinement` leaves out.
void Answer(std::uint32_t id, PreviewStatus status, int fd = -1,
            std::uint32_t confinement = EVERY_CONFINEMENT, const FileFacts& facts = {}) {
    const PreviewAnswer answer{id, status, {}, confinement, facts, 0};
    SendWithDescriptor(PREVIEW_SOCKET_FD, &answer, sizeof answer, fd);
}

// Facts for a true 16 by 16 picture, but for the lie `how` names:
// "facts-of-a-giant" is four billion pixels wide, "facts-not-utf8" names
// its encoding in bytes that are no UTF-8.
FileFacts LyingFacts(const std::string& how) {
    FileFacts facts{};
    facts.kind = FACTS_PICTURE;
    facts.width = how == "facts-of-a-giant" ? 0xFFFFFFFFu : 16;
    facts.height = 16;
    facts.lengthMicroseconds = facts.loopStart = facts.loopEnd = -1;
    std::strcpy(facts.encoding, how == "facts-not-utf8" ? "PNG \xC3\x28 8-bit" : "PNG 8-bit RGB");
    return facts;
}

// Writes a header for a picture of `width` by `height` and `actual` RGB
// pixels after it.
void WritePicture(int fd, int width, int height, std::size_t actual) {
    PicturePixelsHeader header;
    std::memcpy(header.magic, PICTURE_PIXELS_MAGIC, sizeof header.magic);
    header.width = width;
    header.height = height;
    header.hasAlpha = 0;
    WriteAll(fd, &header, sizeof header);
    WriteAll(fd, std::string(3 * actual, '\x7f'));
}

int MemoryFile() {
    return memfd_create("pixels", MFD_CLOEXEC | MFD_ALLOW_SEALING);
}

void Seal(int fd) {
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE);
}

// A memory file holding a header for `declared` pixels a side and `actual`
// pixels a side of RGB bytes.
int PixelsFile(int declared, int actual, bool sealed) {
    const int fd = MemoryFile();
    WritePicture(fd, declared, declared, static_cast<std::size_t>(actual) * actual);
    if (sealed) Seal(fd);
    return fd;
}

// A true picture followed by a thumbnail one pixel wider than the pane, or
// by bytes that are no picture at all.
int PictureAndMoreFile(const PreviewRequest& request, bool thumbnailTooWide) {
    const int fd = MemoryFile();
    WritePicture(fd, 16, 16, 16 * 16);
    if (thumbnailTooWide) {
        const int width = static_cast<int>(request.thumbnailWidth) + 1;
        const int height = static_cast<int>(request.thumbnailHeight);
        WritePicture(fd, width, height, static_cast<std::size_t>(width) * height);
    } else {
        WriteAll(fd, std::string("BMPIXEL2 and then nothing of sense"));
    }
    Seal(fd);
    return fd;
}

// Reads and ignores what comes, until the program ends this process or
// goes itself.
void WaitToBeEnded() {
    PreviewRequest ignored;
    int file = -1;
    while (ReceiveWithDescriptor(PREVIEW_SOCKET_FD, &ignored, sizeof ignored, file) > 0) {
        if (file >= 0) close(file);
    }
}

// Asks for the model's other files again and again, reading no answer.
void FloodWithSideFileRequests(std::uint32_t id) {
    PreviewFileRequest request{};
    request.id = id;
    std::memcpy(request.path, "texture.png", 11);
    for (int asked = 0; asked < 100000; ++asked) {
        if (!SendWithDescriptor(PREVIEW_FILES_SOCKET_FD, &request,
                                offsetof(PreviewFileRequest, path) + 11, -1)) {
            return;
        }
    }
}

// A header for a picture one pixel high and MAX_PICTURE_PIXELS wide, and
// room for all its pixels, which the memory file holds without using any.
int OneLongSideFile() {
    const int fd = MemoryFile();
    WritePicture(fd, static_cast<int>(MAX_PICTURE_PIXELS), 1, 0);
    if (ftruncate(fd, static_cast<off_t>(sizeof(PicturePixelsHeader) + 3 * MAX_PICTURE_PIXELS)) !=
        0) {
        return -1;
    }
    Seal(fd);
    return fd;
}

bool BreaksPlayback(const std::string& how) {
    return how == "rate-of-a-megahertz" || how == "time-goes-back";
}

// A playback process that describes each stream it is asked for as a mono
// 8 kHz sound and sends a tenth of a second of it at a time, but breaks its
// word the way `how` says: "rate-of-a-megahertz" describes a rate no sound
// has, "time-goes-back" sends a second as promised and then samples from
// before them. Any other way plays nothing at all.
void ServeBrokenPlayback(const std::string& how) {
    PlaybackCommand command{};
    int file = -1;
    while (ReceiveWithDescriptor(PREVIEW_SOCKET_FD, &command, sizeof command, file) > 0) {
        if (file >= 0) close(file);
        if (command.kind != PLAYBACK_PLAY || !BreaksPlayback(how)) continue;
        StreamMessage message{};
        message.id = command.id;
        message.kind = STREAM_FORMAT;
        message.format = {1, SAMPLES_S16, how == "time-goes-back" ? 8000u : 1000000u, 1, 0, 0, 0,
                          0, -1};
        SendWithDescriptor(PREVIEW_SOCKET_FD, &message, sizeof message, -1);
        const std::string tenth(1600, '\x10');
        for (int part = 0; part <= 10; ++part) {
            StreamMessage samples{};
            samples.id = command.id;
            samples.kind = STREAM_AUDIO;
            samples.time = part < 10 ? part * 100000000ULL : 0;
            std::string bytes(reinterpret_cast<const char*>(&samples), sizeof samples);
            bytes += tenth;
            SendWithDescriptor(PREVIEW_SOCKET_FD, bytes.data(), bytes.size(), -1);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    const std::string name = argv[0];
    const std::string marker = "fake-preview-";
    const std::size_t found = name.rfind(marker);
    const std::string how = found == std::string::npos ? "" : name.substr(found + marker.size());
    if (how == "exit-at-once") return 0;
    if (argc > 1 && std::string(argv[1]) == PLAYBACK_ARGUMENT) {
        Answer(0, PREVIEW_READY);
        ServeBrokenPlayback(how);
        return 0;
    }
    if (how == "never-ready") {
        WaitToBeEnded();
        return 0;
    }
    // As on a kernel without Landlock, or a system without user namespaces.
    if (how == "without-landlock") {
        Answer(0, PREVIEW_READY, -1, CONFINED_NAMESPACES);
    } else if (how == "without-namespaces") {
        Answer(0, PREVIEW_READY, -1, EVERY_CONFINEMENT & ~CONFINED_NAMESPACES);
    } else {
        Answer(0, PREVIEW_READY);
    }
    PreviewRequest request{};
    int file = -1;
    if (how.rfind("without-", 0) == 0 || BreaksPlayback(how)) {
        // Otherwise well behaved: nothing it is given is a picture.
        while (ReceiveWithDescriptor(PREVIEW_SOCKET_FD, &request, sizeof request, file) > 0) {
            if (file >= 0) close(file);
            Answer(request.id, PREVIEW_NOT_DECODED, -1);
        }
        return 0;
    }
    if (ReceiveWithDescriptor(PREVIEW_SOCKET_FD, &request, sizeof request, file) <= 0) return 0;
    if (how == "shrinking") {
        // A true picture, unsealed, cut and regrown while the program reads it.
        const int fd = PixelsFile(2048, 2048, false);
        const off_t size = lseek(fd, 0, SEEK_END);
        Answer(request.id, PREVIEW_DECODED, fd);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (std::chrono::steady_clock::now() < end) {
            if (ftruncate(fd, 0) != 0 || ftruncate(fd, size) != 0) break;
        }
    } else if (how == "lying-header") {
        Answer(request.id, PREVIEW_DECODED, PixelsFile(4096, 16, true));
    } else if (how == "oversized-thumbnail" || how == "trailing-bytes") {
        Answer(request.id, PREVIEW_DECODED,
               PictureAndMoreFile(request, how == "oversized-thumbnail"));
    } else if (how == "crash") {
        kill(getpid(), SIGKILL);
    } else if (how == "side-file-flood") {
        FloodWithSideFileRequests(request.id);
    } else if (how == "one-long-side") {
        Answer(request.id, PREVIEW_DECODED, OneLongSideFile());
    } else if (how.rfind("facts-", 0) == 0) {
        Answer(request.id, PREVIEW_DECODED, PixelsFile(16, 16, true), EVERY_CONFINEMENT,
               LyingFacts(how));
    } else if (how == "wrong-id") {
        Answer(request.id + 7, PREVIEW_DECODED, PixelsFile(16, 16, true));
    }
    // "silent", and after each of the others: no answer at all.
    WaitToBeEnded();
}
