/*
 * Opens a path in two steps: an O_PATH descriptor first pins the file without opening it for
 * reading, and only when that proves regular is it reopened through /proc.
 */
#include "descriptors/regular_file.h"

#include <string>

bool IsRegularFile(int fd, struct stat& info) {
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

int OpenPlaceForReading(int place, struct stat& info) {
    if (!IsRegularFile(place, info)) return -1;
    // The descriptor's own entry reopens the very file it holds.
    const std::string own = "/proc/self/fd/" + std::to_string(place);
    UniqueFd file(open(own.c_str(), READ_WITHOUT_BLOCKING));
    if (!file.Valid() || !IsRegularFile(file.Get(), info)) return -1;
    return file.Release();
}

RegularFileOpening OpenRegularFile(const char* path, UniqueFd& file, struct stat& info) {
    UniqueFd place(open(path, O_PATH | O_CLOEXEC));
    if (!place.Valid()) return RegularFileOpening::ABSENT;
    // A regular file that cannot be reopened, say for lack of read permission, also ends as
    // NOT_REGULAR.
    file.Reset(OpenPlaceForReading(place.Get(), info));
    return file.Valid() ? RegularFileOpening::OPEN : RegularFileOpening::NOT_REGULAR;
}
