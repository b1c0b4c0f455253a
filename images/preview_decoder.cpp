#include "images/preview_decoder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <wx/filename.h>

#include "images/cached_thumbnails.h"
#include "images/model_facts.h"
#include "images/picture_image.h"
#include "images/unique_fd.h"

namespace {

enum class Opening { GONE, NOT_REGULAR, OPEN };

// Only regular files are opened: opening a device or a pipe may block or
// have effects of its own. The descriptor is checked again, since the name
// may now lead elsewhere; the preview process gets the descriptor, so
// nothing can swap the file under it.
Opening OpenRegularFile(const wxString& path, UniqueFd& file, struct stat& info) {
    const std::string name(path.fn_str());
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

// `image` fitted into the pane; invalid when the pane has no area.
wxImage FittedThumbnail(const wxImage& image, PixelSize pane) {
    const PixelSize thumb = FitThumbnail({image.GetWidth(), image.GetHeight()}, pane);
    if (thumb.width <= 0 || thumb.height <= 0) return wxImage();
    return image.Scale(thumb.width, thumb.height, wxIMAGE_QUALITY_NEAREST);
}

}  // namespace

PreviewDecoder::PreviewDecoder(std::function<void()> onDecoded)
    : m_process(std::make_shared<PreviewProcess>()) {
    m_worker = std::make_unique<LatestWinsWorker<Job, DecodedPreview>>(
        [process = m_process](const Job& job, const std::atomic<bool>& superseded) {
            return job.drawThumbnail ? DrawThumbnail(*process, job, superseded)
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

void PreviewDecoder::Request(const wxString& path, PixelSize thumbnailPane, bool thumbnailFirst) {
    // wxString::Clone: the thread gets its own copy of the characters.
    m_worker->Request(Job{path.Clone(), thumbnailPane, thumbnailFirst, false});
}

void PreviewDecoder::RequestThumbnail(const wxString& path, PixelSize thumbnailPane) {
    m_worker->Request(Job{path.Clone(), thumbnailPane, false, true});
}

DecodedPreview PreviewDecoder::Decode(PreviewProcess& process, const Job& job,
                                      const std::atomic<bool>& superseded) {
    DecodedPreview decoded;
    decoded.path = job.path;
    UniqueFd file;
    struct stat info;
    switch (OpenRegularFile(job.path, file, info)) {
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
    const std::optional<ThumbnailKey> key = CacheKeyOfFile(job.path, info);
    const auto stop = [&superseded] { return superseded.load(); };
    if (job.thumbnailFirst) {
        wxImage quick;
        if (key) quick = ReadCachedThumbnail(process, *key, job.thumbnailPane, superseded);
        if (!quick.IsOk() && (format == PictureFormat::Jpeg || format == PictureFormat::WebP)) {
            PreviewOutcome scaled =
                process.Decode(file.Get(), format, job.thumbnailPane, stop, true);
            if (scaled.kind == PreviewOutcome::PICTURE) {
                quick = ImageOfPixels(std::move(scaled.pixels));
            }
        }
        if (quick.IsOk() && !superseded) {
            decoded.kind = DecodedPreview::PICTURE;
            decoded.thumbnail = FittedThumbnail(quick, job.thumbnailPane);
            decoded.thumbnailOnly = true;
            return decoded;
        }
    }
    SideFiles sideFiles(std::string(job.path.fn_str()));
    PreviewOutcome outcome =
        process.Decode(file.Get(), format, job.thumbnailPane, stop, false, &sideFiles);
    if (outcome.kind != PreviewOutcome::PICTURE) {
        // Not to the media control either: its plug-ins would decode the
        // picture in this process after all.
        decoded.kind = DecodedPreview::NOTHING;
        if (key && outcome.kind == PreviewOutcome::NOT_A_PICTURE && !superseded) {
            WriteFailedThumbnail(*key);
        }
        return decoded;
    }
    decoded.full = ImageOfPixels(std::move(outcome.pixels));
    if (!decoded.full.IsOk() || superseded) {
        decoded.kind = DecodedPreview::NOTHING;
        decoded.full = wxImage();
        return decoded;
    }
    decoded.kind = DecodedPreview::PICTURE;
    if (IsModelFormat(format)) decoded.facts = wxString::FromUTF8(ModelFactsLine(outcome.model));
    if (outcome.thumbnail.rgb) {
        // The format drew its own (a font's letters, a model): that is what the cache keeps.
        decoded.thumbnail = ImageOfPixels(std::move(outcome.thumbnail));
        if (key) CacheThumbnail(*key, decoded.thumbnail, job.thumbnailPane, true);
        return decoded;
    }
    decoded.thumbnail = FittedThumbnail(decoded.full, job.thumbnailPane);
    if (key) CacheThumbnail(*key, decoded.full, job.thumbnailPane, false);
    return decoded;
}

DecodedPreview PreviewDecoder::DrawThumbnail(PreviewProcess& process, const Job& job,
                                             const std::atomic<bool>& superseded) {
    DecodedPreview decoded;
    decoded.path = job.path;
    decoded.kind = DecodedPreview::THUMBNAIL;
    const PictureFormat format = FormatOfPath(job.path);
    UniqueFd file;
    struct stat info;
    if (!IsThumbnailOnlyFormat(format) || job.thumbnailPane.width <= 0 ||
        job.thumbnailPane.height <= 0 || OpenRegularFile(job.path, file, info) != Opening::OPEN) {
        return decoded;
    }
    // A video's frame is worth keeping in the shared cache; a waveform is drawn anew.
    const std::optional<ThumbnailKey> key =
        format == PictureFormat::Video ? CacheKeyOfFile(job.path, info) : std::nullopt;
    if (key) {
        const wxImage cached = ReadCachedThumbnail(process, *key, job.thumbnailPane, superseded);
        if (cached.IsOk()) {
            decoded.thumbnail = FittedThumbnail(cached, job.thumbnailPane);
            return decoded;
        }
    }
    PreviewOutcome outcome = process.Decode(file.Get(), format, job.thumbnailPane,
                                            [&superseded] { return superseded.load(); });
    if (outcome.kind == PreviewOutcome::THUMBNAIL && !superseded) {
        decoded.thumbnail = ImageOfPixels(std::move(outcome.pixels));
        if (key) CacheThumbnail(*key, decoded.thumbnail, job.thumbnailPane, true);
    }
    return decoded;
}
