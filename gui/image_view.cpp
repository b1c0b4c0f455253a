#include "gui/image_view.h"

#include <wx/dcclient.h>
#include <wx/region.h>

ImageView::ImageView(wxWindow* parent, const wxString& name)
    : wxGenericStaticBitmap(parent, wxID_ANY, wxBitmap(), wxDefaultPosition, wxDefaultSize, 0,
                            name) {
    // This window paints both what it shows: the base class's painting goes.
    Disconnect(wxEVT_PAINT);
    Bind(wxEVT_PAINT, &ImageView::OnPaint, this);
}

void ImageView::SetImage(const wxImage& image) {
    m_bitmapBundle = wxBitmapBundle();
    m_image = image;
    InvalidateBestSize();
    SetSize(GetBestSize());
    Refresh();
}

void ImageView::SetBitmap(const wxBitmapBundle& bitmap) {
    m_image = wxImage();
    wxGenericStaticBitmap::SetBitmap(bitmap);
}

wxSize ImageView::GetShownSize() const {
    if (m_image.IsOk()) return m_image.GetSize();
    const wxBitmap bitmap = GetBitmap();
    return bitmap.IsOk() ? bitmap.GetSize() : wxSize();
}

wxSize ImageView::DoGetBestSize() const {
    return m_image.IsOk() ? m_image.GetSize() : wxGenericStaticBitmap::DoGetBestSize();
}

void ImageView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_image.IsOk()) {
        const wxBitmap bitmap = GetBitmap();
        if (bitmap.IsOk()) dc.DrawBitmap(bitmap, 0, 0, true);
        return;
    }
    const wxRect whole(m_image.GetSize());
    for (wxRegionIterator area(GetUpdateRegion()); area; ++area) {
        const wxRect part = area.GetRect().Intersect(whole);
        if (part.IsEmpty()) continue;
        dc.DrawBitmap(wxBitmap(m_image.GetSubImage(part)), part.GetTopLeft(), true);
    }
}
