#pragma once

#include <cstddef>

#include "preview_shared/picture_format.h"

// True when the file's first bytes are those of `format`: its magic bytes, or
// for a format without magic (TGA) a plausible header. Models without magic
// (OBJ, STL) pass: assimp decides. A decoder is only
// handed bytes that pass, so a misnamed file is not read by the wrong one.
// Sounds and videos have none here: GStreamer's type detection reads them.
bool HasSignatureOf(PictureFormat format, const unsigned char* bytes, std::size_t size);

// The format whose magic the bytes begin with, None if none: for pictures
// embedded in other files, which come without a name. TGA is never the answer,
// as it has no magic, nor Font, which is no picture to embed.
PictureFormat SniffPictureFormat(const unsigned char* bytes, std::size_t size);
