/*
 * Turns an extension into a picture format first, then groups the formats into the kinds the
 * preview distinguishes.
 */
#include "images/preview_kind.h"

#include "images/picture_format.h"

PreviewKind PreviewKindOfExtension(const std::string& extension) {
    const PictureFormat format = PictureFormatOfExtension(extension);
    // Models are tested before the switch because its default would call them pictures.
    if (IsModelFormat(format)) return PreviewKind::Model;
    switch (format) {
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
