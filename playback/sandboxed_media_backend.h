#pragma once

#include <wx/mediactrl.h>

#include <atomic>
#include <memory>

#include "playback/stream_player.h"

// The media control's back end: sounds and videos are decoded in the
// sandboxed playback process (StreamPlayer), and only their raw samples
// and frames are played here; the frames are painted on the control, at
// their own size. No other back end is ever created: those the toolkit
// offers decode in the window's process.
class SandboxedMediaBackend : public wxMediaBackendCommonBase {
  public:
    SandboxedMediaBackend() = default;
    ~SandboxedMediaBackend() override;

    bool CreateControl(wxControl* ctrl, wxWindow* parent, wxWindowID id, const wxPoint& pos,
                       const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name) override;
    // Only a file whose extension names a sound or a video plays; the
    // media control's "loaded" event comes once it can.
    bool Load(const wxString& fileName) override;
    bool Load(const wxURI&) override { return false; }
    bool Load(const wxURI&, const wxURI&) override { return false; }
    bool Play() override;
    bool Pause() override;
    bool Stop() override;
    wxMediaState GetState() override;
    wxLongLong GetPosition() override;
    wxLongLong GetDuration() override;
    wxSize GetVideoSize() const override;
    void Move(int, int, int, int) override {}

    // Tests and the benchmark look at what reached the sinks.
    const StreamPlayer* Player() const { return m_player.get(); }
    StreamPlayer* Player() { return m_player.get(); }

  private:
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<StreamPlayer> m_player;
    // One repaint waits in the event queue at a time.
    std::shared_ptr<std::atomic<bool>> m_repaintPosted = std::make_shared<std::atomic<bool>>(false);

    wxDECLARE_DYNAMIC_CLASS(SandboxedMediaBackend);
};
