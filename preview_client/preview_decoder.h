#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/image.h>

#include "preview_client/latest_wins_worker.h"
#include "preview_client/preview_process.h"
#include "preview_client/remembered_facts.h"
#include "preview_shared/thumbnail_fit.h"

// What a selection shows, and the picture and thumbnail when it is one.
struct DecodedPreview {
    enum Kind {
        PICTURE,
        SOUND,      // a sound or a video by its extension: the media control plays it
        THUMBNAIL,  // a sound's or a video's own thumbnail, which follows the sound
        NOTHING,    // no regular file, no kind the preview knows, or a picture that cannot be shown
    };
    wxString path;
    Kind kind = NOTHING;
    wxImage full;
    // The memory file `full` shows straight from, when it does: it must be
    // kept for as long as the picture is shown.
    std::shared_ptr<PixelMemory> fullMemory;
    wxImage thumbnail;  // not made when the pane has no area or the file cannot be read
    // A sound or a video whose thumbnail RequestThumbnail draws.
    bool thumbnailFollows = false;
    // Only the thumbnail came, the quick way: the full picture is yet to be asked for.
    bool thumbnailOnly = false;
    // A drawn model, whose picture is shown fitted into the full pane.
    bool fitsPane = false;
    // The line under the full pane: the file's facts, or why a model shows
    // nothing; empty when untold.
    wxString facts;
};

// Decodes the selection's file beside the window: the window's process
// opens it and checks that it is a regular file, and the preview process
// decodes it with the one decoder its extension names, or draws the model
// it holds (asking for the other files the model names, which the window's
// process opens beneath the asset's author folder). Latest request wins
// (LatestWinsWorker); a superseded decode is stopped, and its process ended
// if it does not stop.
class PreviewDecoder {
  public:
    // `onDecoded` runs on the decoding thread after each result of the
    // latest request is ready; it should only post a message to the window.
    explicit PreviewDecoder(std::function<void()> onDecoded);
    // Ends the preview process at once, so that closing never waits for it.
    ~PreviewDecoder();

    // Asks for `path`, thumbnail fitted into `thumbnailPane`. With
    // `thumbnailFirst`, a thumbnail that comes quicker than the picture (from
    // the shared thumbnail cache, or a scaled decode) is the result, marked
    // thumbnailOnly; the caller then asks again without it. When `path`
    // shows nothing, each of `fallbacks` is tried in turn.
    void Request(const wxString& path, PixelSize thumbnailPane, bool thumbnailFirst,
                 const std::vector<wxString>& fallbacks = {});
    // Asks for the thumbnail alone of a sound or a video shown already.
    void RequestThumbnail(const wxString& path, PixelSize thumbnailPane);
    // Drops every request and result (a selection that shows no picture).
    void Cancel() { m_worker->Cancel(); }
    // Waits at most `ms` milliseconds for the latest request's result.
    bool WaitForLatest(int ms) { return m_worker->WaitForLatest(ms); }
    // The latest request's result once it is ready; nothing otherwise.
    std::optional<DecodedPreview> TakeLatest() { return m_worker->TakeLatest(); }
    // True from a request until its result has been taken (or cancelled).
    bool Pending() { return m_worker->Pending(); }
    // What the user should be told about the preview, each problem once.
    std::vector<std::string> TakeWarnings() { return m_process->TakeWarnings(); }

  private:
    struct Job {
        wxString path;
        PixelSize thumbnailPane;
        bool thumbnailFirst;
        bool drawThumbnail;               // a sound's or a video's, for RequestThumbnail
        std::vector<wxString> fallbacks;  // tried in turn while the file shows nothing
    };
    static DecodedPreview Decode(PreviewProcess& process, const Job& job,
                                 const std::atomic<bool>& superseded);
    static DecodedPreview DecodeOne(PreviewProcess& process, const Job& job,
                                    const std::atomic<bool>& superseded);
    static DecodedPreview DrawThumbnail(PreviewProcess& process, RememberedFacts& videoFacts,
                                        const Job& job, const std::atomic<bool>& superseded);

    std::shared_ptr<PreviewProcess> m_process;
    std::shared_ptr<RememberedFacts> m_videoFacts = std::make_shared<RememberedFacts>();
    std::unique_ptr<LatestWinsWorker<Job, DecodedPreview>> m_worker;
};
