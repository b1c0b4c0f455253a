#pragma once

#include <cstddef>
#include <string>

// Writes all of `bytes` to `fd`; false, with errno set, when a write fails.
bool WriteAll(int fd, const void* bytes, std::size_t size);
bool WriteAll(int fd, const std::string& bytes);
