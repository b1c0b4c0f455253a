/*
 * Puts a StreamPlayer behind wxMediaCtrl's backend interface and paints its frames with cairo.
 * Commands go straight to the player. Its events may come from other threads, so each is queued on
 * the control with CallAfter and handled on the window's thread. A new frame only asks for a
 * repaint; OnPaint then fetches whichever frame is current. CreateControl must succeed before any
 * other call, since it makes the player.
 */
#include "playback/sandboxed_media_backend.h"

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/log.h>

#include "playback/raw_media_elements.h"

// wxMediaCtrl creates its backend by class name, which needs this registration.
wxIMPLEMENT_DYNAMIC_CLASS(SandboxedMediaBackend, wxMediaBackend);

SandboxedMediaBackend::~SandboxedMediaBackend() {
    // Its events stop before the control goes: its queue is dropped with it.
    m_player.reset();
}

bool SandboxedMediaBackend::CreateControl(wxControl* ctrl, wxWindow* parent, wxWindowID id,
                                          const wxPoint& pos, const wxSize& size, long style,
                                          const wxValidator& validator, const wxString& name) {
    if (!StartRawMediaElements() ||
        !ctrl->wxControl::Create(parent, id, pos, size, style, validator, name)) {
        return false;
    }
    m_ctrl = wxStaticCast(ctrl, wxMediaCtrl);
    // OnPaint covers the whole window, so the toolkit need not erase it first, which would
    // flicker.
    ctrl->SetBackgroundStyle(wxBG_STYLE_PAINT);
    ctrl->Bind(wxEVT_PAINT, &SandboxedMediaBackend::OnPaint, this);
    wxMediaCtrl* control = m_ctrl;
    // Shared with the lambdas, so that the flag lives as long as any call that still uses it.
    std::shared_ptr<std::atomic<bool>> repaintPosted = m_repaintPosted;
    StreamPlayer::Events events;
    events.loaded = [this, control] { control->CallAfter([this] { NotifyMovieLoaded(); }); };
    events.frame = [control, repaintPosted] {
        // Merges repaints: if three frames arrive before the window's thread gets round to it,
        // only the first posts a call.
        if (repaintPosted->exchange(true)) return;
        control->CallAfter([control, repaintPosted] {
            // Cleared before Refresh, so that a frame arriving from now on posts a repaint of its
            // own.
            repaintPosted->store(false);
            control->Refresh(false);
        });
    };
    events.warning = [control](const std::string& text) {
        // The text is captured by value because it is used later, and passed through "%s" so that
        // a percent sign in it is not read as a format.
        control->CallAfter([text] { wxLogWarning("%s", wxString::FromUTF8(text)); });
    };
    m_player = std::make_unique<StreamPlayer>(std::move(events));
    return true;
}

bool SandboxedMediaBackend::Load(const wxString& fileName) {
    m_player->Load(std::string(fileName.fn_str()));
    // No video until the new file says it has one.
    m_ctrl->InvalidateBestSize();
    m_ctrl->Refresh(false);
    // True means only that loading was asked for; the `loaded` event tells when the movie is
    // ready.
    return true;
}

bool SandboxedMediaBackend::Play() {
    m_player->Play();
    return true;
}

bool SandboxedMediaBackend::Pause() {
    m_player->Pause();
    return true;
}

bool SandboxedMediaBackend::Stop() {
    m_player->Stop();
    return true;
}

wxMediaState SandboxedMediaBackend::GetState() {
    switch (m_player->GetState()) {
        case StreamPlayer::PLAYING:
            return wxMEDIASTATE_PLAYING;
        case StreamPlayer::PAUSED:
            return wxMEDIASTATE_PAUSED;
        default:
            return wxMEDIASTATE_STOPPED;
    }
}

wxLongLong SandboxedMediaBackend::GetPosition() {
    return m_player->PositionMs();
}

wxLongLong SandboxedMediaBackend::GetDuration() {
    // A negative duration is reported as 0.
    return std::max<std::int64_t>(0, m_player->DurationMs());
}

wxSize SandboxedMediaBackend::GetVideoSize() const {
    return wxSize(static_cast<int>(m_player->VideoWidth()),
                  static_cast<int>(m_player->VideoHeight()));
}

void SandboxedMediaBackend::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(m_ctrl);
    // Comes with a reference of its own, which each way out of this method must release.
    GstSample* frame = m_player->CurrentFrame();
    const int width = static_cast<int>(m_player->VideoWidth());
    const int height = static_cast<int>(m_player->VideoHeight());
    GstMapInfo pixels;
    GstBuffer* buffer = frame != nullptr ? gst_sample_get_buffer(frame) : nullptr;
    // Frames are this side's own copies, of the size the stream was checked for.
    if (buffer == nullptr || width <= 0 || height <= 0 ||
        !gst_buffer_map(buffer, &pixels, GST_MAP_READ)) {
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        if (frame != nullptr) gst_sample_unref(frame);
        return;
    }
    // Cairo will read height rows of this length, so a smaller buffer is not drawn.
    if (pixels.size >= std::size_t(width) * height * FRAME_BYTES_PER_PIXEL) {
        std::unique_ptr<wxGraphicsContext> context(wxGraphicsContext::Create(dc));
        auto* cairo = context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
        // Cairo's RGB24 is a 32-bit pixel with an unused byte, which on a little-endian machine
        // matches the BGRx frames. The surface uses the mapped memory without copying it, so it
        // and the context, which ends with this block, must be gone before the unmap.
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            pixels.data, CAIRO_FORMAT_RGB24, width, height, width * FRAME_BYTES_PER_PIXEL);
        if (cairo != nullptr) {
            cairo_set_source_surface(cairo, surface, 0, 0);
            cairo_paint(cairo);
        }
        cairo_surface_destroy(surface);
    }
    gst_buffer_unmap(buffer, &pixels);
    gst_sample_unref(frame);
}
