#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include "descriptors/unique_fd.h"

// How files that must be regular ones are opened: for reading, without
// blocking, never as the controlling terminal, and closed in any program
// started later.
constexpr int READ_WITHOUT_BLOCKING = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// True when `fd` is open on a regular file; its status goes to `info`.
bool IsRegularFile(int fd, struct stat& info);

// Opens for reading the file that `place`, a descriptor opened with O_PATH,
// stands for, when it is a regular file; -1 otherwise. A place opens
// nothing: a device or a named pipe in a file's place is never opened, not
// even for a moment, and the file opened is the one looked at, whatever its
// name leads to by then. `info` is its status.
int OpenPlaceForReading(int place, struct stat& info);

enum class RegularFileOpening { ABSENT, NOT_REGULAR, OPEN };

// Opens `path` when it is a regular file (OpenPlaceForReading); whoever gets
// the descriptor reads that file, whatever the name leads to later. `info`
// is the open file's status.
RegularFileOpening OpenRegularFile(const char* path, UniqueFd& file, struct stat& info);
