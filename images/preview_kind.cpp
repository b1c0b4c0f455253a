#include "images/preview_kind.h"

#include <algorithm>
#include <iterator>

#include "images/picture_format.h"

namespace {

// What the media control's GStreamer plug-ins play (scripts/lib/media_packages.txt).
const char* const kVideoExtensions[] = {"ogv", "webm", "mkv", "mp4", "m4v",
                                        "avi", "mov",  "mpg", "mpeg"};
const char* const kSoundExtensions[] = {"wav",  "ogg", "oga", "mp3",  "flac", "opus",
                                        "m4a",  "aac", "aif", "aiff", "wma",  "mid",
                                        "midi", "mod", "xm",  "s3m",  "it",   "spx"};

template <size_t N>
bool Lists(const char* const (&extensions)[N], const std::string& extension) {
    return std::find(std::begin(extensions), std::end(extensions), extension) !=
           std::end(extensions);
}

}  // namespace

PreviewKind PreviewKindOfExtension(const std::string& extension) {
    const PictureFormat format = PictureFormatOfExtension(extension);
    if (format == PictureFormat::Font) return PreviewKind::Font;
    if (IsModelFormat(format)) return PreviewKind::Model;
    if (format != PictureFormat::None) return PreviewKind::Picture;
    if (Lists(kVideoExtensions, extension)) return PreviewKind::Video;
    if (Lists(kSoundExtensions, extension)) return PreviewKind::Sound;
    return PreviewKind::None;
}
