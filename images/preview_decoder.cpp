#include "images/preview_decoder.h"

#include <chrono>

#include <wx/log.h>

#include "images/decode_cancel.h"
#include "images/texture_reader_process.h"

PreviewDecoder::PreviewDecoder(std::function<void()> onDecoded)
    : m_onDecoded(std::move(onDecoded)), m_thread([this] { Run(); }) {}

PreviewDecoder::~PreviewDecoder() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
        m_cancelRunning = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

std::uint64_t PreviewDecoder::Request(const wxString& path, PixelSize thumbnailPane) {
    std::uint64_t request;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        request = ++m_latest;
        // wxString::Clone: the thread gets its own copy of the characters.
        m_waiting = Job{request, path.Clone(), thumbnailPane};
        m_result.reset();
        m_cancelRunning = true;
    }
    m_wake.notify_all();
    return request;
}

void PreviewDecoder::Cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_taken = ++m_latest;
    m_waiting.reset();
    m_result.reset();
    m_cancelRunning = true;
}

bool PreviewDecoder::WaitForLatest(int ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_finished.wait_for(lock, std::chrono::milliseconds(ms), [this] {
        return m_result.has_value() && m_result->request == m_latest;
    });
}

std::optional<DecodedPreview> PreviewDecoder::TakeLatest() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_result || m_result->request != m_latest) return std::nullopt;
    std::optional<DecodedPreview> result = std::move(m_result);
    m_result.reset();
    m_taken = m_latest;
    return result;
}

bool PreviewDecoder::Pending() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_taken != m_latest;
}

void PreviewDecoder::Run() {
    StartTextureReader();  // its library loads while the user looks at the list
    while (true) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || m_waiting.has_value(); });
            if (m_stopping) return;
            job = std::move(*m_waiting);
            m_waiting.reset();
            m_cancelRunning = false;
        }
        std::optional<DecodedPreview> decoded = Decode(job);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (job.request != m_latest) continue;  // superseded: dropped
            // The pictures' reference counts are not atomic: this thread lets
            // go of its references before the window can take the result.
            m_result = std::move(decoded);
            decoded.reset();
        }
        m_finished.notify_all();
        m_onDecoded();
    }
}

DecodedPreview PreviewDecoder::Decode(const Job& job) {
    DecodedPreview decoded;
    decoded.request = job.request;
    decoded.path = job.path;
    DecodeCancelScope cancelScope(m_cancelRunning);
    {
        wxLogNull quiet;  // a file that is no picture is a sound, not an error
        decoded.isImage = decoded.full.LoadFile(job.path, wxBITMAP_TYPE_ANY);
    }
    if (!decoded.isImage || DecodeCancelled()) return decoded;
    const PixelSize thumb =
        FitThumbnail({decoded.full.GetWidth(), decoded.full.GetHeight()}, job.thumbnailPane);
    if (thumb.width > 0 && thumb.height > 0) {
        decoded.thumbnail = decoded.full.Scale(thumb.width, thumb.height, wxIMAGE_QUALITY_NEAREST);
    }
    return decoded;
}
