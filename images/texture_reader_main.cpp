// The texture reader: decodes files with OpenImageIO's readers for the
// preview, in a process of its own that the program starts once and asks
// again and again (the library takes half a second to load). The program's
// socket is descriptor 3; requests and answers are in reader_messages.h.
// When the program goes, the socket closes and the reader ends.
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>

#include "images/oiio_decode.h"
#include "images/reader_messages.h"
#include "images/stream_bytes.h"
#include "store/atomic_file.h"

namespace {

bool KnownFormat(const std::string& format) {
    return format == "dds" || format == "psd" || format == "openexr" || format == "hdr";
}

// A hostile file may not make the reader take the machine's memory: at most
// 8 GiB, which a 16384 by 16384 picture and its samples fit in.
void LimitMemory() {
#ifndef BRINDLEMARK_ADDRESS_SANITIZER  // which reserves far more address space
    const rlimit memory{8ULL << 30, 8ULL << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
}

bool ReadMemoryFile(int fd, std::vector<unsigned char>& bytes) {
    struct stat info;
    if (fstat(fd, &info) != 0 || info.st_size <= 0 ||
        static_cast<unsigned long long>(info.st_size) > MAX_TEXTURE_FILE_BYTES) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    return pread(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
}

// The pixels in a new memory file, for the answer.
int PixelsFile(const TexturePixels& pixels) {
    const int fd = memfd_create("pixels", MFD_CLOEXEC);
    if (fd < 0) return -1;
    TexturePixelsHeader header;
    std::memcpy(header.magic, TEXTURE_PIXELS_MAGIC, sizeof header.magic);
    header.width = pixels.width;
    header.height = pixels.height;
    header.hasAlpha = pixels.hasAlpha ? 1 : 0;
    if (WriteAll(fd, &header, sizeof header) &&
        WriteAll(fd, pixels.rgb.data(), pixels.rgb.size()) &&
        WriteAll(fd, pixels.alpha.data(), pixels.alpha.size())) {
        return fd;
    }
    close(fd);
    return -1;
}

// The reader ends with the program, also while the library is stuck in a
// hostile file and the main loop cannot look at the socket.
void EndWithTheProgram() {
    std::thread([] {
        pollfd program{READER_SOCKET_FD, POLLRDHUP, 0};
        while (true) {
            if (poll(&program, 1, -1) > 0 &&
                (program.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0) {
                _exit(0);
            }
        }
    }).detach();
}

// A message waiting means the program has moved on: the decode stops.
bool ProgramMovedOn() {
    pollfd waiting{READER_SOCKET_FD, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
}

}  // namespace

int main() {
    LimitMemory();
    EndWithTheProgram();
    while (true) {
        ReaderRequest request;
        int input = -1;
        const ssize_t size =
            ReceiveWithDescriptor(READER_SOCKET_FD, &request, sizeof request, input);
        if (size <= 0) return 0;  // the program has gone
        request.format[sizeof request.format - 1] = '\0';
        const std::string format = size == sizeof request ? request.format : "";
        if (!KnownFormat(format)) {  // a stop for a decode already answered
            if (input >= 0) close(input);
            continue;
        }
        std::vector<unsigned char> bytes;
        TexturePixels pixels;
        const bool decoded = input >= 0 && ReadMemoryFile(input, bytes) &&
                             DecodeWithOiio(format, bytes, pixels, ProgramMovedOn);
        if (input >= 0) close(input);
        const int output = decoded ? PixelsFile(pixels) : -1;
        const ReaderAnswer answer{request.id, output >= 0 ? 1 : 0};
        const bool sent = SendWithDescriptor(READER_SOCKET_FD, &answer, sizeof answer, output);
        if (output >= 0) close(output);
        if (!sent) return 0;
    }
}
