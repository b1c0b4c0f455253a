#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Limits file access to reading beneath `readable`, with every right of the
// newest Landlock version the kernel has: from version 4 no TCP bind or
// connect, from version 6 signals and abstract Unix sockets only within the
// process. Adds to `confinement` the PreviewConfinement bits it could set;
// none, and true, without Landlock. For the calling thread and those it
// starts.
bool RestrictWithLandlock(const std::vector<std::string>& readable, std::uint32_t& confinement,
                          std::string& problem);
