/*
 * Decodes textures by handing the file to a reader process and waiting for its answer, so that a
 * crash or an endless loop in the library costs only that process. The file travels as a memory
 * file beside the request, and the pixels come back the same way and are checked before they are
 * copied into a wxImage. One mutex is held for a whole decode, so requests run one after another
 * on a single reader. A reader that dies or overruns its time is reaped, and the next request
 * starts another.
 */
#include "images/texture_reader_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>

#include "images/decode_cancel.h"
#include "images/reader_messages.h"
#include "images/stream_bytes.h"
#include "images/texture_pixels.h"
#include "store/atomic_file.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// How long a reader told to stop may take before it is ended, and how long
// any decode may take: a 16384 by 16384 picture takes a few seconds, while
// some hostile headers make the library's readers spin.
constexpr auto STOP_GRACE = std::chrono::milliseconds(200);
constexpr auto LONGEST_DECODE = std::chrono::seconds(20);

// Owns one descriptor and closes it on Reset or destruction; a negative number means none. Not
// copyable, since two owners would close the same number twice.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }
    void Reset(int fd = -1) {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }

  private:
    int m_fd;
};

// The picture in the reader's answer, checked against its own header first.
bool TakePixels(int fd, wxImage& image) {
    struct stat info;
    // The header is copied out before anything else is known, so the file must hold at least that
    // much.
    if (fstat(fd, &info) != 0 || info.st_size < static_cast<off_t>(sizeof(TexturePixelsHeader))) {
        return false;
    }
    const std::size_t size = static_cast<std::size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    const auto* bytes = static_cast<const unsigned char*>(mapped);
    TexturePixelsHeader header;
    std::memcpy(&header, bytes, sizeof header);
    // Widened before multiplying, since the product of two 32-bit sides can overflow an int.
    const long long pixels = static_cast<long long>(header.width) * header.height;
    // The file must be exactly as long as its header implies, so the copies below stay inside the
    // mapping. A 2 by 2 picture with alpha needs 20 header bytes and 4 * 4 pixel bytes, 36 in all.
    const bool valid =
        std::memcmp(header.magic, TEXTURE_PIXELS_MAGIC, sizeof header.magic) == 0 &&
        header.width > 0 && header.height > 0 && pixels <= MAX_TEXTURE_PIXELS &&
        size == sizeof header + static_cast<std::size_t>(pixels) * (header.hasAlpha != 0 ? 4 : 3);
    if (valid) {
        // The false skips clearing the pixels, as the copy overwrites them all.
        image.Create(header.width, header.height, false);
        const unsigned char* rgb = bytes + sizeof header;
        std::memcpy(image.GetData(), rgb, 3 * static_cast<std::size_t>(pixels));
        if (header.hasAlpha != 0) {
            // Without an argument this allocates the alpha plane that GetAlpha then returns.
            image.SetAlpha();
            std::memcpy(image.GetAlpha(), rgb + 3 * static_cast<std::size_t>(pixels),
                        static_cast<std::size_t>(pixels));
        }
    }
    munmap(mapped, size);
    return valid;
}

std::string FolderOfRunningProgram() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return std::string();
    const std::string program(path, static_cast<std::size_t>(length));
    return program.substr(0, program.rfind('/'));
}

// The one reader process of the program, started when first needed and again
// after it has died or been ended.
class TextureReader {
  public:
    bool Decode(const std::string& format, const std::vector<unsigned char>& bytes,
                wxImage& image) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Writing leaves the file offset at the end, and the descriptor sent shares that offset;
        // the reader therefore uses pread from 0.
        FileDescriptor input(memfd_create("texture", MFD_CLOEXEC));
        if (input.Get() < 0 || !WriteAll(input.Get(), bytes.data(), bytes.size())) return false;
        ReaderRequest request{++m_lastId, {}};
        // The array starts zeroed and its last byte is left alone, so the name stays terminated
        // even if cut at 15 characters.
        std::strncpy(request.format, format.c_str(), sizeof request.format - 1);
        // A reader that died since its last answer gets one successor.
        bool sent = false;
        for (int attempt = 0; attempt < 2 && !sent; ++attempt) {
            if (!EnsureRunning()) return false;
            sent = SendWithDescriptor(m_socket.Get(), &request, sizeof request, input.Get());
            // End clears m_pid, without which the second attempt would take the dead reader for a
            // running one.
            if (!sent) End();
        }
        input.Reset();
        return sent && AwaitAnswer(request.id, image);
    }

    void Start() {
        std::lock_guard<std::mutex> lock(m_mutex);
        EnsureRunning();
    }

  private:
    bool EnsureRunning() {
        // A positive pid means started and not yet reaped, which is no proof of life; Decode
        // learns that from its send.
        if (m_pid > 0) return true;
        const std::string reader = TextureReaderPath();
        int ends[2];
        if (reader.empty() || socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0) {
            return false;
        }
        // Never already the reader's number: dup2 onto itself would keep close-on-exec.
        FileDescriptor readerEnd(fcntl(ends[1], F_DUPFD_CLOEXEC, READER_SOCKET_FD + 1));
        close(ends[1]);
        m_socket.Reset(ends[0]);
        if (readerEnd.Get() < 0) {
            m_socket.Reset();
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made by dup2 is not close-on-exec, so it alone of the socket's descriptors
        // reaches the reader.
        posix_spawn_file_actions_adddup2(&actions, readerEnd.Get(), READER_SOCKET_FD);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char* argv[] = {const_cast<char*>(reader.c_str()), nullptr};
        pid_t pid;
        const int spawned = posix_spawn(&pid, reader.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            m_socket.Reset();
            return false;
        }
        m_pid = pid;
        // readerEnd closes on return, leaving the reader the only holder of its end, so that its
        // death shows here as a closed socket.
        return true;
    }

    // Waits in steps of 10 ms so that a cancellation and both time limits are noticed while no
    // answer comes. The caller must hold m_mutex.
    bool AwaitAnswer(std::uint32_t id, wxImage& image) {
        const Clock::time_point start = Clock::now();
        Clock::time_point stopAsked{};
        while (true) {
            pollfd ready{m_socket.Get(), POLLIN, 0};
            if (poll(&ready, 1, 10) > 0) {
                ReaderAnswer answer{};
                int attached = -1;
                const ssize_t size =
                    ReceiveWithDescriptor(m_socket.Get(), &answer, sizeof answer, attached);
                // Owned at once, so that every way out below closes it.
                FileDescriptor pixels(attached);
                if (size <= 0) {  // the reader died on this file
                    End();
                    return false;
                }
                if (answer.id != id) continue;  // an answer to a decode given up before
                return answer.decoded == 1 && pixels.Get() >= 0 && TakePixels(pixels.Get(), image);
            }
            const Clock::time_point now = Clock::now();
            // A zero stopAsked means no stop was sent yet, so it is sent once. The loop then goes
            // on waiting, which takes the stopped decode's answer off the socket before the next
            // request.
            if (stopAsked == Clock::time_point{} && DecodeCancelled()) {
                const ReaderRequest stop{id, {}};
                SendWithDescriptor(m_socket.Get(), &stop, sizeof stop, -1);
                stopAsked = now;
            }
            // A decode cancelled after 3 s has until 3.2 s to answer; one never cancelled is ended
            // after 20 s.
            if ((stopAsked != Clock::time_point{} && now - stopAsked > STOP_GRACE) ||
                now - start > LONGEST_DECODE) {
                End();
                return false;
            }
        }
    }

    // SIGKILL also ends a reader stuck in the library, and waitpid reaps it so that no zombie
    // remains. The guard matters: kill with a pid of -1 would signal every process it may.
    void End() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        m_pid = -1;
        m_socket.Reset();
    }

    std::mutex m_mutex;
    FileDescriptor m_socket;
    pid_t m_pid = -1;
    std::uint32_t m_lastId = 0;
};

// Built on first use, which the language makes safe between threads. At exit its socket closes,
// and the reader ends itself on seeing that.
TextureReader& TheReader() {
    static TextureReader reader;
    return reader;
}

}  // namespace

std::string TextureReaderPath() {
    // Looked up once and kept, even when nothing was found. The program's own folder is tried
    // before libexec.
    static const std::string path = [] {
        const std::string folder = FolderOfRunningProgram();
        for (const std::string& candidate :
             {folder + "/" + TEXTURE_READER_NAME,
              folder + "/../libexec/brindlemark/" + TEXTURE_READER_NAME}) {
            if (access(candidate.c_str(), X_OK) == 0) return candidate;
        }
        return std::string();
    }();
    return path;
}

void StartTextureReader() {
    TheReader().Start();
}

bool ReadTextureInOwnProcess(const std::string& format, const std::vector<unsigned char>& bytes,
                             wxImage& image) {
    if (bytes.empty()) return false;
    return TheReader().Decode(format, bytes, image);
}
