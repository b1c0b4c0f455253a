#pragma once

#include <cstddef>

// A PNG picture compiled into the program, under the name it is asked for by.
// One name may have several entries (the sizes of an icon).
struct EmbeddedResource {
    const char* name;
    const unsigned char* data;
    size_t size;
};

extern const EmbeddedResource EMBEDDED_RESOURCES[];
extern const size_t EMBEDDED_RESOURCE_COUNT;
