#pragma once

#include <memory>

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/window.h>

// The full-size preview: a bitmap (the sound picture), or a decoded picture
// at its own size. A picture is converted for the screen only where it is
// painted, so that showing an 8192 by 8192 texture costs what the visible
// part costs, on the window's thread.
class ImageView : public wxWindow {
  public:
    ImageView(wxWindow* parent, const wxString& name);

    // `memory`, when given, holds the pixels `image` shows straight from:
    // it is kept for as long as the image is.
    void SetImage(const wxImage& image, std::shared_ptr<const void> memory = nullptr);
    // Shows a bitmap instead of the picture (an empty one shows nothing).
    void SetBitmap(const wxBitmap& bitmap);
    // The picture shown, if a picture and not a bitmap is shown.
    const wxImage& GetImage() const { return m_image; }
    // The bitmap shown, if a bitmap and not a picture is shown.
    const wxBitmap& GetBitmap() const { return m_bitmap; }
    // What is shown: the picture's size, else the bitmap's.
    wxSize GetShownSize() const;

  protected:
    wxSize DoGetBestSize() const override;

  private:
    void OnPaint(wxPaintEvent& event);
    void ShowNewSize();

    // Declared before the image, so that it outlives it.
    std::shared_ptr<const void> m_memory;
    wxImage m_image;
    wxBitmap m_bitmap;
};
