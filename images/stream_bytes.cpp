/*
 * Copies a wxInputStream into memory, whole or only its start, going by LastRead for what arrived.
 */
#include "images/stream_bytes.h"

#include <wx/stream.h>

std::vector<unsigned char> ReadWholeStream(wxInputStream& stream, std::size_t limit) {
    std::vector<unsigned char> bytes;
    const wxFileOffset length = stream.GetLength();
    // A known length is refused before anything is read; the loop checks again for streams that
    // cannot tell theirs.
    if (length != wxInvalidOffset) {
        if (static_cast<unsigned long long>(length) > limit) return {};
        bytes.reserve(static_cast<std::size_t>(length));
    }
    unsigned char chunk[65536];
    while (true) {
        stream.Read(chunk, sizeof chunk);
        const std::size_t got = stream.LastRead();
        if (got == 0) break;
        if (bytes.size() + got > limit) return {};
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    // A read of nothing ends the loop on errors too, so the stream's state decides whether the
    // bytes are complete.
    if (stream.GetLastError() != wxSTREAM_EOF && stream.GetLastError() != wxSTREAM_NO_ERROR) {
        return {};
    }
    return bytes;
}

std::vector<unsigned char> ReadPrefix(wxInputStream& stream, std::size_t count) {
    std::vector<unsigned char> bytes(count);
    stream.Read(bytes.data(), count);
    bytes.resize(stream.LastRead());
    return bytes;
}
