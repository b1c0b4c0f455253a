#include "preview_shared/file_facts.h"

#include <algorithm>
#include <cstring>

void SetFactsText(char* field, std::size_t capacity, const std::string& text) {
    std::size_t length = std::min(text.size(), capacity - 1);
    // Back to the first byte of a character: continuation bytes are 10xxxxxx.
    while (length < text.size() && length > 0 &&
           (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
        --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}
