#include "preview_client/preview_decoder.h"

#include <sys/stat.h>

#include "descriptors/regular_file.h"
#include "descriptors/unique_fd.h"
#include "preview_client/model_facts.h"
#include "preview_client/picture_image.h"
#include "preview_client/remembered_facts.h"
#include "preview_client/thumbnail_cache.h"

namespace {

PictureFormat FormatOfPath(const wxString& path) {
    return PictureFormatOfPath(path.utf8_string());
}

// The first of the cache's `recorded` thumbnails of the file `path` that
// the preview process decodes; an invalid image when none does.
wxImage DecodeCachedThumbnail(PreviewProcess& process, const std::string& path,
                              const std::vector<UniqueFd>& recorded, PixelSize pane,
                              const std::atomic<bool>& superseded) {
    for (const UniqueFd& file : recorded) {
        PreviewOutcome outcome = process.Decode(
            file.Get(), path, PictureFormat::PNG, pane, [&superseded] { return superseded.load(); },
            true);
        if (outcome.kind != PreviewOutcome::PICTURE) continue;
        wxImage image = ImageOfPixels(std::move(outcome.pixels));
        if (image.IsOk()) return image;
    }
    return wxImage();
}

// Why a model shows nothing, in its pane; empty for a crash, a time-out or
// the like, which are said as warnings, and for any other format.
wxString WhyNoModel(PictureFormat format, PreviewOutcome::Kind kind) {
    if (!IsModelFormat(format)) return wxString();
    switch (kind) {
        case PreviewOutcome::NOTHING_TO_DRAW:
            return "Nothing to draw: assimp found no triangles in this model.";
        case PreviewOutcome::NOT_A_PICTURE:
            return "Not drawn: assimp cannot read this model, or it is beyond the limits.";
        default:
            return wxString();
    }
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
        [process = m_process, facts = m_videoFacts](const Job& job,
                                                    const std::atomic<bool>& superseded) {
            return job.drawThumbnail ? DrawThumbnail(*process, *facts, job, superseded)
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

void PreviewDecoder::Request(const wxString& path, PixelSize thumbnailPane, bool thumbnailFirst,
                             const std::vector<wxString>& fallbacks) {
    // wxString::Clone: the thread gets its own copy of the characters.
    std::vector<wxString> copies;
    for (const wxString& fallback : fallbacks) copies.push_back(fallback.Clone());
    m_worker->Request(Job{path.Clone(), thumbnailPane, thumbnailFirst, false, std::move(copies)});
}

void PreviewDecoder::RequestThumbnail(const wxString& path, PixelSize thumbnailPane) {
    m_worker->Request(Job{path.Clone(), thumbnailPane, false, true, {}});
}

DecodedPreview PreviewDecoder::Decode(PreviewProcess& process, const Job& job,
                                      const std::atomic<bool>& superseded) {
    DecodedPreview decoded = DecodeOne(process, job, superseded);
    // A file that shows nothing gives way to the asset's file of the next
    // kind: a web font's SVG to its WOFF.
    for (const wxString& fallback : job.fallbacks) {
        if (decoded.kind != DecodedPreview::NOTHING || superseded) break;
        Job next = job;
        next.path = fallback;
        next.fallbacks.clear();
        decoded = DecodeOne(process, next, superseded);
    }
    return decoded;
}

DecodedPreview PreviewDecoder::DecodeOne(PreviewProcess& process, const Job& job,
                                         const std::atomic<bool>& superseded) {
    DecodedPreview decoded;
    decoded.path = job.path;
    const std::string name = job.path.utf8_string();  // as warnings call it
    UniqueFd file;
    struct stat info;
    switch (OpenRegularFile(job.path.fn_str(), file, info)) {
        case RegularFileOpening::ABSENT:
        case RegularFileOpening::NOT_REGULAR:
            return decoded;
        case RegularFileOpening::OPEN:
            break;
    }
    const PictureFormat format = FormatOfPath(job.path);
    // Only what names itself a sound or a video is played: a file of any
    // other name shows nothing rather than go to a decoder that guesses.
    if (format == PictureFormat::NONE) return decoded;
    if (IsThumbnailOnlyFormat(format)) {
        // Shown and played at once; the thumbnail takes a decode of its own.
        decoded.kind = DecodedPreview::SOUND;
        decoded.thumbnailFollows = true;
        return decoded;
    }
    const std::optional<ThumbnailCache> cache =
        ThumbnailCache::Of(job.path, info, job.thumbnailPane);
    const auto stop = [&superseded] { return superseded.load(); };
    // What a model or a picture that shows nothing shows instead.
    const auto nothing = [&](PreviewOutcome::Kind kind) {
        // Not to the media control either: its plug-ins would decode the
        // picture in this process after all. Only a decoder's refusal is
        // kept in the shared cache: a crash or a time-out may pass.
        decoded.kind = DecodedPreview::NOTHING;
        if (cache && kind == PreviewOutcome::NOT_A_PICTURE && !superseded) cache->StoreFailure();
        decoded.facts = WhyNoModel(format, kind);
        return decoded;
    };
    SideFiles sideFiles(std::string(job.path.fn_str()));
    if (job.thumbnailFirst) {
        wxImage quick;
        if (cache) {
            quick = DecodeCachedThumbnail(process, name, cache->Lookup(), job.thumbnailPane,
                                          superseded);
        }
        // A model's thumbnail is drawn first, and its picture from the same
        // read after it; a font's "Aa" before its specimen.
        const bool model = IsModelFormat(format);
        if (!quick.IsOk() && (format == PictureFormat::JPEG || format == PictureFormat::WEBP ||
                              format == PictureFormat::FONT || model)) {
            PreviewOutcome scaled =
                process.Decode(file.Get(), name, format, job.thumbnailPane, stop, true, &sideFiles);
            if (scaled.kind == PreviewOutcome::PICTURE) {
                quick = ImageOfPixels(std::move(scaled.pixels));
            } else if (model) {
                return nothing(scaled.kind);
            }
        }
        if (quick.IsOk() && !superseded) {
            decoded.kind = DecodedPreview::PICTURE;
            decoded.thumbnail = FittedThumbnail(quick, job.thumbnailPane);
            decoded.thumbnailOnly = true;
            return decoded;
        }
    }
    PreviewOutcome outcome =
        process.Decode(file.Get(), name, format, job.thumbnailPane, stop, false, &sideFiles);
    if (outcome.kind != PreviewOutcome::PICTURE) return nothing(outcome.kind);
    MappedImage full = MappedImageOfPixels(std::move(outcome.pixels));
    if (!full.image.IsOk() || superseded) {
        decoded.kind = DecodedPreview::NOTHING;
        return decoded;
    }
    decoded.full = full.image;
    decoded.fullMemory = std::move(full.memory);
    decoded.kind = DecodedPreview::PICTURE;
    decoded.fitsPane = IsModelFormat(format);
    decoded.facts = wxString::FromUTF8(IsModelFormat(format) ? ModelFactsLine(outcome.model)
                                                             : outcome.factsLine);
    const bool ownThumbnail = outcome.thumbnail.rgb && !outcome.thumbnailScaled;
    decoded.thumbnail = outcome.thumbnail.rgb ? ImageOfPixels(std::move(outcome.thumbnail))
                                              : FittedThumbnail(decoded.full, job.thumbnailPane);
    if (cache) {
        // The format's own (a font's letters, a model) is what the cache
        // keeps; otherwise the picture, made smaller to the cache's size.
        cache->Store(ownThumbnail ? decoded.thumbnail : decoded.full, ownThumbnail);
    }
    return decoded;
}

DecodedPreview PreviewDecoder::DrawThumbnail(PreviewProcess& process, RememberedFacts& videoFacts,
                                             const Job& job, const std::atomic<bool>& superseded) {
    DecodedPreview decoded;
    decoded.path = job.path;
    const std::string name = job.path.utf8_string();  // as warnings call it
    decoded.kind = DecodedPreview::THUMBNAIL;
    const PictureFormat format = FormatOfPath(job.path);
    UniqueFd file;
    struct stat info;
    if (!IsThumbnailOnlyFormat(format) || job.thumbnailPane.width <= 0 ||
        job.thumbnailPane.height <= 0 ||
        OpenRegularFile(job.path.fn_str(), file, info) != RegularFileOpening::OPEN) {
        return decoded;
    }
    // A video's frame is worth keeping in the shared cache; a waveform is drawn anew.
    const std::optional<ThumbnailCache> cache =
        format == PictureFormat::VIDEO ? ThumbnailCache::Of(job.path, info, job.thumbnailPane)
                                       : std::nullopt;
    const std::optional<std::string> remembered =
        cache ? videoFacts.Recall(name, info) : std::nullopt;
    if (remembered) {
        const wxImage cached =
            DecodeCachedThumbnail(process, name, cache->Lookup(), job.thumbnailPane, superseded);
        if (cached.IsOk()) {
            decoded.thumbnail = FittedThumbnail(cached, job.thumbnailPane);
            decoded.facts = wxString::FromUTF8(*remembered);
            return decoded;
        }
    }
    PreviewOutcome outcome = process.Decode(file.Get(), name, format, job.thumbnailPane,
                                            [&superseded] { return superseded.load(); });
    if (outcome.kind == PreviewOutcome::THUMBNAIL && !superseded) {
        decoded.thumbnail = ImageOfPixels(std::move(outcome.pixels));
        decoded.facts = wxString::FromUTF8(outcome.factsLine);
        if (cache) {
            cache->Store(decoded.thumbnail, true);
            videoFacts.Remember(name, info, outcome.factsLine);
        }
    }
    return decoded;
}
