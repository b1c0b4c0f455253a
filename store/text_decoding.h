#pragma once

#include <string>

// The characters of a whole text file. A byte-order mark picks UTF-8, UTF-16
// or UTF-32 (little or big endian) and is dropped; a unit damaged in such a
// file (a lone surrogate, a value beyond U+10FFFF, bytes cut off at the end,
// a broken UTF-8 sequence) becomes U+FFFD and the rest reads as written.
// Without a mark the bytes are UTF-8 when all of them are valid UTF-8, and
// ISO-8859-1 otherwise.
std::wstring DecodeText(const std::string& bytes);
