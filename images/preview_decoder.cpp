#include "images/preview_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <wx/filename.h>

#include "images/picture_image.h"
#include "images/unique_fd.h"

namespace {

enum class Opening { GONE, NOT_REGULAR, OPEN };

// Only regular files are opened: opening a device or a pipe may block or
// have effects of its own. The descriptor is checked again, since the name
// may now lead elsewhere; the preview process gets the descriptor, so
// nothing can swap the file under it.
Opening OpenRegularFile(const wxString& path, UniqueFd& file) {
    const std::string name(path.fn_str());
    struct stat info;
    if (stat(name.c_str(), &info) != 0) return Opening::GONE;
    file.Reset(open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!S_ISREG(info.st_mode) || !file.Valid() || fstat(file.Get(), &info) != 0 ||
        !S_ISREG(info.st_mode)) {
        return Opening::NOT_REGULAR;
    }
    return Opening::OPEN;
}

PictureFormat FormatOfPath(const wxString& path) {
    return PictureFormatOfExtension(wxFileName(path).GetExt().Lower().utf8_string());
}

}  // namespace

PreviewDecoder::PreviewDecoder(std::function<void()> onDecoded)
    : m_process(std::make_shared<PreviewProcess>()) {
    m_worker = std::make_unique<LatestWinsWorker<Job, DecodedPreview>>(
        [process = m_process](const Job& job, const std::atomic<bool>& superseded) {
            return job.thumbnailOnly ? DrawThumbnail(*process, job, superseded)
                                     : Decode(*process, job, superseded);
        },
        std::move(onDecoded));
    // Started beside the window, so the first picture need not wait for it.
    std::thread([process = m_process] { process->Start(); }).detach();
}

PreviewDecoder::~PreviewDecoder() {
    m_process->End();
    m_worker.reset();
}

void PreviewDecoder::Request(const wxString& path, PixelSize thumbnailPane) {
    // wxString::Clone: the thread gets its own copy of the characters.
    m_worker->Request(Job{path.Clone(), thumbnailPane, false});
}

void PreviewDecoder::RequestThumbnail(const wxString& path, PixelSize thumbnailPane) {
    m_worker->Request(Job{path.Clone(), thumbnailPane, true});
}

DecodedPreview PreviewDecoder::Decode(PreviewProcess& process, const Job& job,
                                      const std::atomic<bool>& superseded) {
    DecodedPreview decoded;
    decoded.path = job.path;
    UniqueFd file;
    switch (OpenRegularFile(job.path, file)) {
        case Opening::GONE:
            return decoded;  // the media control's business
        case Opening::NOT_REGULAR:
            decoded.kind = DecodedPreview::NOTHING;
            return decoded;
        case Opening::OPEN:
            break;
    }
    const PictureFormat format = FormatOfPath(job.path);
    if (format == PictureFormat::None) return decoded;
    if (IsThumbnailOnlyFormat(format)) {
        // Shown and played at once; the thumbnail takes a decode of its own.
        decoded.thumbnailFollows = true;
        return decoded;
    }
    PreviewOutcome outcome = process.Decode(file.Get(), format, job.thumbnailPane,
                                            [&superseded] { return superseded.load(); });
    if (outcome.kind != PreviewOutcome::PICTURE) {
        // Not to the media control either: its plug-ins would decode the
        // picture in this process after all.
        decoded.kind = DecodedPreview::NOTHING;
        return decoded;
    }
    decoded.full = ImageOfPixels(std::move(outcome.pixels));
    if (!decoded.full.IsOk() || superseded) {
        decoded.kind = DecodedPreview::NOTHING;
        decoded.full = wxImage();
        return decoded;
    }
    decoded.kind = DecodedPreview::PICTURE;
    const PixelSize thumb =
        FitThumbnail({decoded.full.GetWidth(), decoded.full.GetHeight()}, job.thumbnailPane);
    if (thumb.width > 0 && thumb.height > 0) {
        decoded.thumbnail = decoded.full.Scale(thumb.width, thumb.height, wxIMAGE_QUALITY_NEAREST);
    }
    return decoded;
}

DecodedPreview PreviewDecoder::DrawThumbnail(PreviewProcess& process, const Job& job,
                                             const std::atomic<bool>& superseded) {
    DecodedPreview decoded;
    decoded.path = job.path;
    decoded.kind = DecodedPreview::THUMBNAIL;
    const PictureFormat format = FormatOfPath(job.path);
    UniqueFd file;
    if (!IsThumbnailOnlyFormat(format) || job.thumbnailPane.width <= 0 ||
        job.thumbnailPane.height <= 0 || OpenRegularFile(job.path, file) != Opening::OPEN) {
        return decoded;
    }
    PreviewOutcome outcome = process.Decode(file.Get(), format, job.thumbnailPane,
                                            [&superseded] { return superseded.load(); });
    if (outcome.kind == PreviewOutcome::THUMBNAIL && !superseded) {
        decoded.thumbnail = ImageOfPixels(std::move(outcome.pixels));
    }
    return decoded;
}
