#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include "descriptors/unique_fd.h"

// How files that must be regular ones are opened: for reading, without
// blocking (a named pipe in a file's place must not hold the program until
// somebody writes to it), never as the controlling terminal, and closed in
// any program started later.
constexpr int READ_WITHOUT_BLOCKING = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// True when `fd` is open on a regular file; its status goes to `info`.
bool IsRegularFile(int fd, struct stat& info);

enum class RegularFileOpening { ABSENT, NOT_REGULAR, OPEN };

// Opens `path` when it is a regular file. It is looked at before it is
// opened, since opening a device may have effects of its own, and checked
// again once open, since the name may lead elsewhere by then; whoever gets
// the descriptor reads that file, whatever the name leads to later. `info`
// is the open file's status.
RegularFileOpening OpenRegularFile(const char* path, UniqueFd& file, struct stat& info);
