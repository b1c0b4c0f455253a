#pragma once

#include <cstddef>
#include <string>

// The formats the preview knows, each read by one decoder. Sounds and
// videos are the media control's to play; the preview process draws only
// their thumbnail: a sound's waveform, a frame of a video.
enum class PictureFormat {
    NONE,
    PNG,
    JPEG,
    GIF,
    BMP,
    TIFF,
    TGA,
    PCX,
    PNM,
    ICO,
    CUR,
    ANI,
    IFF,
    XPM,
    WEBP,
    SVG,
    DDS,
    PSD,
    EXR,
    HDR,
    // TrueType, OpenType and their web wrappings: drawn as a specimen.
    FONT,
    SOUND,
    VIDEO,
    // Models, which assimp reads and the preview draws.
    OBJ,
    GLTF,
    GLB,
    FBX,
    COLLADA,
    THREE_DS,
    BLEND,
    PLY,
    STL,
    DIRECTX,
    B3D,
    MD2,
    MD3,
    MD5_MESH,
    LWO,
    // Any other format the installed assimp reads, by its extension.
    OTHER_MODEL
};

// True for the model formats, which are drawn rather than decoded.
bool IsModelFormat(PictureFormat format);
// A model format's usual extension, by which assimp picks its importer;
// empty for OTHER_MODEL, whose extension is the file's, and for a picture
// format.
const char* ModelExtension(PictureFormat format);
// True when the installed assimp reads files of `extension` (lower case, no
// period).
bool IsAssimpExtension(const std::string& extension);

// The format a file extension (lower case, no period) names; None for any other.
PictureFormat PictureFormatOfExtension(const std::string& extension);

// The extension of a path's file name, lower case and without its period;
// empty when it has none, or none but its leading period (".ogg").
std::string ExtensionOfPath(const std::string& path);

// The format a file's path names by its extension, in any case; None for any
// other, and for a name that has no extension but its leading period.
PictureFormat PictureFormatOfPath(const std::string& path);

// True for the formats of which the preview process draws only a thumbnail.
bool IsThumbnailOnlyFormat(PictureFormat format);
