#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Appends everything `fd` gives from where it stands to its end to `bytes`;
// false, with errno set, when a read fails.
bool ReadAll(int fd, std::string& bytes);

// Reads the regular file open as `fd` whole, from its start: false when it
// is not a regular file, is empty or holds more than `limit` bytes, or
// shrinks or fails while it is read.
bool ReadWholeFile(int fd, std::size_t limit, std::vector<unsigned char>& bytes);
