#pragma once

#include <cstddef>
#include <vector>

class wxInputStream;

// The libraries behind the texture handlers read from memory: the whole
// stream, or nothing (an empty vector) when it is larger than `limit` bytes
// or a read fails.
std::vector<unsigned char> ReadWholeStream(wxInputStream& stream, std::size_t limit);

// The first `count` bytes of the stream, fewer when it is shorter: what the
// handlers' format checks look at (the toolkit rewinds the stream after them).
std::vector<unsigned char> ReadPrefix(wxInputStream& stream, std::size_t count);

// Files larger than this are no picture the preview shows (1 GiB).
constexpr std::size_t MAX_TEXTURE_FILE_BYTES = std::size_t(1) << 30;
// Pictures with more pixels than this are not decoded (16384 by 16384):
// a hostile header must not make the decoder claim the machine's memory.
constexpr long long MAX_TEXTURE_PIXELS = 16384LL * 16384LL;
