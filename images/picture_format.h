#pragma once

#include <cstddef>
#include <string>

// The formats the preview knows, each read by one decoder. Sounds and
// videos are the media control's to play; the preview process draws only
// their thumbnail: a sound's waveform, a frame of a video.
enum class PictureFormat {
    None,
    Png,
    Jpeg,
    Gif,
    Bmp,
    Tiff,
    Tga,
    Pcx,
    Pnm,
    Ico,
    Cur,
    Ani,
    Iff,
    Xpm,
    WebP,
    Svg,
    Dds,
    Psd,
    Exr,
    Hdr,
    // TrueType, OpenType and their web wrappings: drawn as a specimen.
    Font,
    Sound,
    Video,
    // Models, which assimp reads and the preview draws.
    Obj,
    Gltf,
    Glb,
    Fbx,
    Collada,
    ThreeDs,
    Blend,
    Ply,
    Stl,
    DirectX,
    B3d,
    Md2,
    Md3,
    Md5Mesh,
    Lwo
};

// True for the model formats, which are drawn rather than decoded.
bool IsModelFormat(PictureFormat format);
// A model format's usual extension, by which assimp picks its importer;
// empty for a picture format.
const char* ModelExtension(PictureFormat format);

// The format a file extension (lower case, no period) names; None for any other.
PictureFormat PictureFormatOfExtension(const std::string& extension);

// True for the formats of which the preview process draws only a thumbnail.
bool IsThumbnailOnlyFormat(PictureFormat format);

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
