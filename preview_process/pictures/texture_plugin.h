#pragma once

#include <cstddef>
#include <string>

#include "preview_process/stop_request.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/picture_pixels.h"

// DDS, PSD and PSB, OpenEXR and Radiance HDR are read through OpenImageIO,
// which brings 231 MiB of libraries: a plug-in of the preview process that a
// package of its own installs beside it.
using TextureDecodeFunction = bool (*)(PictureFormat format, const unsigned char* bytes,
                                       std::size_t size, PicturePixels* pixels,
                                       const StopRequest* stop);

constexpr const char* TEXTURE_PLUGIN_NAME = "brindlemark-textures.so";
constexpr const char* TEXTURE_DECODE_SYMBOL = "BrindlemarkDecodeTexture";

// True for the formats the plug-in reads.
bool IsTextureFormat(PictureFormat format);

// The plug-in's decoder, loaded from `folder` on first use; null when it is
// not installed there or does not load.
TextureDecodeFunction TextureDecoder(const std::string& folder);
