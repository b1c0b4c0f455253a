/*
 * Writes a whole buffer by calling write until nothing is left, as one call may take only part.
 */
#include "descriptors/write_all.h"

#include <unistd.h>

#include <cerrno>

bool WriteAll(int fd, const std::string& bytes) {
    return WriteAll(fd, bytes.data(), bytes.size());
}

bool WriteAll(int fd, const void* bytes, std::size_t size) {
    const char* start = static_cast<const char*>(bytes);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t written = write(fd, start + done, size - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // After 4 of 10 bytes, the next call offers the remaining 6 from start + 4.
        done += static_cast<std::size_t>(written);
    }
    return true;
}
