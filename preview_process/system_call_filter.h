#pragma once

#include <string>

// Lets through only the system calls the decoders make, on every thread of
// the process; see system_call_filter.cpp for what is held back within them.
bool FilterSystemCalls(std::string& problem);
