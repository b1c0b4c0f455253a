/*
 * Shows one of two things, a picture or a bitmap. Each setter clears the other kind before storing
 * its own, then fits the window to the new size and asks for a repaint. Sizing and painting both
 * look at the picture first and fall back to the bitmap.
 */
#include "gui/image_view.h"

#include <wx/dcclient.h>
#include <wx/region.h>

ImageView::ImageView(wxWindow* parent, const wxString& name)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE, name) {
    Bind(wxEVT_PAINT, &ImageView::OnPaint, this);
}

void ImageView::SetImage(const wxImage& image, std::shared_ptr<const void> memory) {
    m_bitmap = wxBitmap();
    // The image before its memory: the old picture goes before what holds it.
    m_image = image;
    m_memory = std::move(memory);
    ShowNewSize();
}

void ImageView::SetBitmap(const wxBitmap& bitmap) {
    m_image = wxImage();
    m_memory.reset();
    m_bitmap = bitmap;
    ShowNewSize();
}

void ImageView::ShowNewSize() {
    // wxWindow caches its best size; without this the next line would apply the previous content's
    // size.
    InvalidateBestSize();
    SetSize(GetBestSize());
    Refresh();
}

wxSize ImageView::GetShownSize() const {
    if (m_image.IsOk()) return m_image.GetSize();
    return m_bitmap.IsOk() ? m_bitmap.GetSize() : wxSize();
}

wxSize ImageView::DoGetBestSize() const {
    const wxSize shown = GetShownSize();
    // An empty view still takes a pixel, as an empty picture control does.
    return shown.x > 0 && shown.y > 0 ? shown : wxSize(1, 1);
}

void ImageView::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    if (!m_image.IsOk()) {
        if (m_bitmap.IsOk()) dc.DrawBitmap(m_bitmap, 0, 0, true);
        return;
    }
    const wxRect whole(m_image.GetSize());
    for (wxRegionIterator area(GetUpdateRegion()); area; ++area) {
        // GetSubImage accepts only a rectangle inside the picture, and an empty view's one pixel
        // can lie outside it.
        const wxRect part = area.GetRect().Intersect(whole);
        if (part.IsEmpty()) continue;
        dc.DrawBitmap(wxBitmap(m_image.GetSubImage(part)), part.GetTopLeft(), true);
    }
}
