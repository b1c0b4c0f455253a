/*
 * Reads a descriptor to its end, either as a stream of unknown length through a 64 KiB buffer, or
 * as a regular file whose size is checked against a limit before memory is set aside. Both repeat
 * a read that a signal interrupted.
 */
#include "descriptors/read_all.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool ReadAll(int fd, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count == 0) return true;
        if (count < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.append(buffer, static_cast<std::size_t>(count));
    }
}

bool ReadWholeFile(int fd, std::size_t limit, std::vector<unsigned char>& bytes) {
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<unsigned long long>(info.st_size) > limit) {
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread is given its own offset, so the descriptor's position neither matters nor moves.
        const ssize_t got =
            pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;  // shrunk, or unreadable
        done += static_cast<std::size_t>(got);
    }
    return true;
}
