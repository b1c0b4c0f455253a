#include "images/preview_kind.h"

#include "images/picture_format.h"

PreviewKind PreviewKindOfExtension(const std::string& extension) {
    switch (PictureFormatOfExtension(extension)) {
        case PictureFormat::None:
            return PreviewKind::None;
        case PictureFormat::Font:
            return PreviewKind::Font;
        case PictureFormat::Sound:
            return PreviewKind::Sound;
        case PictureFormat::Video:
            return PreviewKind::Video;
        default:
            return PreviewKind::Picture;
    }
}
