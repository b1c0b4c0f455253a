/*
 * Finds compiled-in PNG pictures by a linear search of the resource table and decodes them anew on
 * each call. Decoding goes through wxImage's PNG handler, so AddOwnPictureHandler has to run
 * before either load function.
 */
#include "resources/resources.h"

#include <wx/image.h>
#include <wx/imagpng.h>
#include <wx/mstream.h>

#include "resources/embedded_resources.h"

namespace {
wxImage DecodePng(const EmbeddedResource& resource) {
    wxMemoryInputStream stream(resource.data, resource.size);
    return wxImage(stream, wxBITMAP_TYPE_PNG);
}
}  // namespace

wxBitmap LoadBitmapResource(const wxString& name) {
    for (size_t i = 0; i < EMBEDDED_RESOURCE_COUNT; ++i) {
        // With several entries of one name, the first in the table wins.
        if (name == EMBEDDED_RESOURCES[i].name) return wxBitmap(DecodePng(EMBEDDED_RESOURCES[i]));
    }
    return wxBitmap();
}

wxIconBundle LoadIconResource(const wxString& name) {
    wxIconBundle bundle;
    for (size_t i = 0; i < EMBEDDED_RESOURCE_COUNT; ++i) {
        // No early end here: each size under the name goes into the bundle.
        if (name != EMBEDDED_RESOURCES[i].name) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(DecodePng(EMBEDDED_RESOURCES[i])));
        bundle.AddIcon(icon);
    }
    return bundle;
}

void AddOwnPictureHandler() {
    // wxImage takes ownership of the handler and deletes it at exit.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
}
