#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <wx/image.h>

#include "catalogue/thumbnail_fit.h"

// What a selection shows: the file read with every image handler, and the
// thumbnail scaled from it for the thumbnail pane's size at selection time.
struct DecodedPreview {
    std::uint64_t request = 0;
    wxString path;
    bool isImage = false;
    wxImage full;
    wxImage thumbnail;  // not made when the pane has no area
};

// Decodes the selection's picture on a thread of its own, so that no big
// texture holds the window. The latest request wins: a newer one replaces the
// waiting one, tells the running decode to stop where its handler can, and
// drops any result not yet taken. At most one decode runs at a time.
class PreviewDecoder {
  public:
    // `onDecoded` runs on the decoding thread after each result of the
    // latest request is ready; it should only post a message to the window.
    explicit PreviewDecoder(std::function<void()> onDecoded);
    ~PreviewDecoder();
    PreviewDecoder(const PreviewDecoder&) = delete;
    PreviewDecoder& operator=(const PreviewDecoder&) = delete;

    // Asks for `path`, thumbnail fitted into `thumbnailPane`; returns the request's number.
    std::uint64_t Request(const wxString& path, PixelSize thumbnailPane);
    // Drops every request and result (a selection that shows no picture).
    void Cancel();
    // Waits at most `ms` milliseconds for the latest request's result.
    bool WaitForLatest(int ms);
    // The latest request's result once it is ready; nothing otherwise.
    std::optional<DecodedPreview> TakeLatest();
    // True from a request until its result has been taken (or cancelled).
    bool Pending();

  private:
    struct Job {
        std::uint64_t request;
        wxString path;
        PixelSize thumbnailPane;
    };
    void Run();
    DecodedPreview Decode(const Job& job);

    std::function<void()> m_onDecoded;
    std::mutex m_mutex;
    std::condition_variable m_wake;      // a job or the end, for the thread
    std::condition_variable m_finished;  // a result, for WaitForLatest
    std::optional<Job> m_waiting;
    std::optional<DecodedPreview> m_result;
    std::uint64_t m_latest = 0;
    std::uint64_t m_taken = 0;  // the latest request taken or cancelled
    std::atomic<bool> m_cancelRunning{false};
    bool m_stopping = false;
    std::thread m_thread;
};
