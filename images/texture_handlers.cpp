/*
 * Fills the toolkit's global handler list: its own handlers first, with the PNG one swapped in
 * place, then the further texture formats. Four of those share one class and differ only in the
 * arguments given here, among them a test of the file's first bytes.
 */
#include "images/texture_handlers.h"

#include <cstring>

#include <wx/image.h>

#include "images/oiio_image_handler.h"
#include "images/png_image_handler.h"
#include "images/svg_image_handler.h"
#include "images/webp_image_handler.h"

namespace {

// The size is compared first so that memcmp never reads past a short prefix. It is passed
// explicitly because a magic may contain null bytes, as the PSD ones do.
bool StartsWith(const std::vector<unsigned char>& prefix, const char* magic, std::size_t size) {
    return prefix.size() >= size && std::memcmp(prefix.data(), magic, size) == 0;
}

}  // namespace

void AddAllImageHandlers() {
    wxInitAllImageHandlers();
    // Put where the toolkit's own PNG handler was, so that the order of the
    // handlers that are tried stays the same.
    wxList& handlers = wxImage::GetHandlers();
    for (wxList::compatibility_iterator node = handlers.GetFirst(); node; node = node->GetNext()) {
        auto* handler = static_cast<wxImageHandler*>(node->GetData());
        if (handler->GetType() == wxBITMAP_TYPE_PNG) {
            // The new handler goes in while the old node still marks the place. Unlinking the old
            // one removes that node, so the loop must end here.
            handlers.Insert(node, new PngImageHandler);
            handlers.DeleteObject(handler);
            delete handler;
            break;
        }
    }
    wxImage::AddHandler(
        new OiioImageHandler("DDS file", "dds", BITMAP_TYPE_DDS, "dds", 4,
                             [](const auto& prefix) { return StartsWith(prefix, "DDS ", 4); }));
    // Version 1 is PSD, version 2 the large-document PSB.
    wxImage::AddHandler(
        new OiioImageHandler("PSD file", "psd", BITMAP_TYPE_PSD, "psd", 6, [](const auto& prefix) {
            return StartsWith(prefix, "8BPS\0\1", 6) || StartsWith(prefix, "8BPS\0\2", 6);
        }));
    wxImage::AddHandler(new OiioImageHandler(
        "OpenEXR file", "exr", BITMAP_TYPE_EXR, "openexr", 4,
        [](const auto& prefix) { return StartsWith(prefix, "\x76\x2f\x31\x01", 4); }));
    wxImage::AddHandler(new OiioImageHandler(
        "Radiance HDR file", "hdr", BITMAP_TYPE_HDR, "hdr", 10, [](const auto& prefix) {
            // Either signature will do, so a file starting with "#?RGBE" passes on six bytes.
            return StartsWith(prefix, "#?RADIANCE", 10) || StartsWith(prefix, "#?RGBE", 6);
        }));
    wxImage::AddHandler(new WebpImageHandler);
    wxImage::AddHandler(new SvgImageHandler);
}
