/*
 * Looks up the extension's picture format, then groups the formats: model formats are tested
 * first, and a few others have a case of their own.
 */
#include "preview_shared/preview_kind.h"

#include "preview_shared/picture_format.h"

PreviewKind PreviewKindOfExtension(const std::string& extension) {
    const PictureFormat format = PictureFormatOfExtension(extension);
    if (IsModelFormat(format)) return PreviewKind::MODEL;
    switch (format) {
        case PictureFormat::NONE:
            return PreviewKind::NONE;
        case PictureFormat::FONT:
            return PreviewKind::FONT;
        case PictureFormat::SOUND:
            return PreviewKind::SOUND;
        case PictureFormat::VIDEO:
            return PreviewKind::VIDEO;
        // A format without a case above counts as a picture.
        default:
            return PreviewKind::PICTURE;
    }
}
