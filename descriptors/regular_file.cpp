#include "descriptors/regular_file.h"

bool IsRegularFile(int fd, struct stat& info) {
    return fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

RegularFileOpening OpenRegularFile(const char* path, UniqueFd& file, struct stat& info) {
    if (stat(path, &info) != 0) return RegularFileOpening::ABSENT;
    if (!S_ISREG(info.st_mode)) return RegularFileOpening::NOT_REGULAR;
    file.Reset(open(path, READ_WITHOUT_BLOCKING));
    if (!file.Valid() || !IsRegularFile(file.Get(), info)) {
        file.Reset();
        return RegularFileOpening::NOT_REGULAR;
    }
    return RegularFileOpening::OPEN;
}
