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
    for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        if (name == kEmbeddedResources[i].name) return wxBitmap(DecodePng(kEmbeddedResources[i]));
    }
    return wxBitmap();
}

wxIconBundle LoadIconResource(const wxString& name) {
    wxIconBundle bundle;
    for (size_t i = 0; i < kEmbeddedResourceCount; ++i) {
        if (name != kEmbeddedResources[i].name) continue;
        wxIcon icon;
        icon.CopyFromBitmap(wxBitmap(DecodePng(kEmbeddedResources[i])));
        bundle.AddIcon(icon);
    }
    return bundle;
}

void AddOwnPictureHandler() {
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
}
