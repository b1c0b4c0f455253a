// The preview process: every picture the program shows is decoded here,
// and every sound's waveform and video's frame drawn here, never in the
// window's process, since every file under "assets" is untrusted. The
// program starts it once and asks again and again; it gets each file as an
// open descriptor and answers with the pixels in a sealed memory file. Its
// socket to the program is descriptor 3 (messages in preview_protocol.h).
// It is confined before its second thread and its first request
// (sandbox.h); the program ends it when a decode takes too long.
// Models are drawn here too, and the other files a model names are asked of
// the program on descriptor 4. When the program goes, the socket closes and
// the process ends. Started with PLAYBACK_ARGUMENT, it is the playback
// process instead: confined the same way, it decodes sounds and videos for
// playing (playback_stream.h).
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <wx/init.h>
#include <wx/log.h>

#include "descriptors/program_path.h"
#include "descriptors/read_all.h"
#include "descriptors/unique_fd.h"
#include "descriptors/write_all.h"
#include "preview_process/models/model_drawing.h"
#include "preview_process/pictures/pane_thumbnail.h"
#include "preview_process/pictures/picture_decode.h"
#include "preview_process/pictures/texture_plugin.h"
#include "preview_process/pictures/toolkit_decode.h"
#include "preview_process/pixels_file.h"
#include "preview_process/process_limits.h"
#include "preview_process/sandbox.h"
#include "preview_process/sounds_videos/media_decode.h"
#include "preview_process/sounds_videos/playback_stream.h"
#include "preview_shared/playback_protocol.h"
#include "preview_shared/preview_protocol.h"

namespace {

// The extension by which assimp reads the model of `request`: its format's,
// or for another format the one the request gives, if assimp reads it.
std::string ModelExtensionOf(const PreviewRequest& request) {
    const auto format = static_cast<PictureFormat>(request.format);
    if (format != PictureFormat::OTHER_MODEL) return ModelExtension(format);
    const std::string given(request.extension,
                            strnlen(request.extension, sizeof request.extension));
    return IsAssimpExtension(given) ? given : std::string();
}

// The name under which assimp reads the model of `request`: the file's own
// when it is a plain name in the model's extension, else one made of the
// extension; empty when assimp reads no such model.
std::string ModelFileNameOf(const PreviewRequest& request) {
    const std::string extension = ModelExtensionOf(request);
    if (extension.empty()) return std::string();
    const std::string given(request.fileName, strnlen(request.fileName, sizeof request.fileName));
    const bool plain = given.size() < sizeof request.fileName &&
                       given.find('/') == std::string::npos && ExtensionOfPath(given) == extension;
    return plain ? given : "model." + extension;
}

// The model whose thumbnail was the last answer, kept for the full picture
// that the program asks for next, so that it is read once; only until the
// next request.
struct KeptModel {
    struct stat file {};
    std::unique_ptr<ReadModel> model;
};
KeptModel keptModel;

bool SameFile(const struct stat& one, const struct stat& other) {
    return one.st_dev == other.st_dev && one.st_ino == other.st_ino &&
           one.st_size == other.st_size && one.st_mtim.tv_sec == other.st_mtim.tv_sec &&
           one.st_mtim.tv_nsec == other.st_mtim.tv_nsec;
}

// The model of `request` drawn: with `thumbnailOnly`, at the pane's size
// alone into `picture`, and kept; else the full picture, and the pane's
// `thumbnail` unless it came first. The file is read only when the model
// is not kept.
PreviewStatus DrawModel(const PreviewRequest& request, int file, const SideFileFetch& fetch,
                        PixelSize pane, const std::string& pluginFolder, const StopRequest& stop,
                        PicturePixels& picture, PicturePixels& thumbnail, ModelFacts& facts) {
    struct stat info;
    if (fstat(file, &info) != 0) return PREVIEW_NOT_DECODED;
    std::unique_ptr<ReadModel> model;
    const bool thumbnailCame = keptModel.model && SameFile(keptModel.file, info);
    if (thumbnailCame) model = std::move(keptModel.model);
    keptModel = KeptModel();
    if (!model) {
        std::vector<unsigned char> bytes;
        if (!ReadWholeFile(file, MAX_PICTURE_FILE_BYTES, bytes)) return PREVIEW_NOT_DECODED;
        const PreviewStatus status =
            ReadModel::Read(static_cast<PictureFormat>(request.format), ModelFileNameOf(request),
                            std::move(bytes), fetch, pluginFolder, stop, model);
        if (status != PREVIEW_DECODED) return status;
    }
    facts = model->Facts();
    if (request.thumbnailOnly != 0) {
        if (!model->DrawThumbnail(pane, picture)) return PREVIEW_NOT_DECODED;
        keptModel = KeptModel{info, std::move(model)};
        return PREVIEW_DECODED;
    }
    const bool drawn = !stop() && model->Draw(MODEL_PICTURE_SIDE, MODEL_PICTURE_SIDE, picture) &&
                       (thumbnailCame || pane.width <= 0 || pane.height <= 0 ||
                        model->DrawThumbnail(pane, thumbnail));
    return drawn ? PREVIEW_DECODED : PREVIEW_NOT_DECODED;
}

// The pane's side as the decoders take it; any larger is no pane.
int PaneSide(std::uint32_t side) {
    return static_cast<int>(std::min<std::uint32_t>(side, 1U << 16));
}

// Another file the model of decode `id` names, asked of the program, which
// opens it if it lies beneath the asset's author folder, looking for it as
// `search` says.
std::optional<std::vector<unsigned char>> FetchSideFile(std::uint32_t id, SideFileSearch search,
                                                        const std::string& name) {
    PreviewFileRequest request;
    request.id = id;
    request.search = search;
    if (name.size() > sizeof request.path) return std::nullopt;
    std::memcpy(request.path, name.data(), name.size());
    PreviewFileAnswer answer{};
    int attached = -1;
    if (!SendWithDescriptor(PREVIEW_FILES_SOCKET_FD, &request,
                            offsetof(PreviewFileRequest, path) + name.size(), -1) ||
        ReceiveWithDescriptor(PREVIEW_FILES_SOCKET_FD, &answer, sizeof answer, attached) !=
            sizeof answer) {
        _exit(0);  // the program has gone
    }
    UniqueFd file(attached);
    std::vector<unsigned char> bytes;
    if (answer.id != id || answer.granted != 1 || !file.Valid() ||
        !ReadWholeFile(file.Get(), MAX_PICTURE_FILE_BYTES, bytes)) {
        return std::nullopt;
    }
    return bytes;
}

// The process ends with the program, also while a decoder is stuck in a
// hostile file and the main loop cannot look at the socket.
void EndWithTheProgram() {
    std::thread([] {
        pollfd program{PREVIEW_SOCKET_FD, POLLRDHUP, 0};
        while (true) {
            if (poll(&program, 1, -1) > 0 &&
                (program.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0) {
                _exit(0);
            }
        }
    }).detach();
}

// A message waiting means the program has moved on: the decode stops.
bool ProgramMovedOn() {
    pollfd waiting{PREVIEW_SOCKET_FD, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
}

bool Answer(std::uint32_t id, PreviewStatus status, int pixels = -1,
            const ModelFacts& model = ModelFacts{}, std::uint32_t confinement = 0,
            const FileFacts& facts = FileFacts{}, bool thumbnailScaled = false) {
    const PreviewAnswer answer{id, status, model, confinement, facts, thumbnailScaled ? 1u : 0u};
    return SendWithDescriptor(PREVIEW_SOCKET_FD, &answer, sizeof answer, pixels);
}

// A sound's waveform or a video's frame, at most as large as the pane:
// GStreamer reads the file itself, as far as it needs to.
bool DrawThumbnail(const PreviewRequest& request, int file, PicturePixels& pixels,
                   FileFacts& facts) {
    const int width = request.thumbnailWidth;
    const int height = request.thumbnailHeight;
    struct stat info;
    // Only a regular file: reading a pipe could block the decode for good.
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode) || width <= 0 || height <= 0 ||
        static_cast<long long>(width) * height > MAX_PICTURE_PIXELS) {
        return false;
    }
    const StopRequest stop = ProgramMovedOn;
    return static_cast<PictureFormat>(request.format) == PictureFormat::SOUND
               ? DrawSoundWaveform(file, width, height, stop, pixels, facts)
               : GrabVideoFrame(file, width, height, stop, pixels, facts);
}

PreviewStatus Decode(const PreviewRequest& request, int file, const std::string& pluginFolder,
                     bool mediaReady, UniqueFd& pixelsFile, ModelFacts& model, FileFacts& facts,
                     bool& thumbnailScaled) {
    // A model is kept only for its own next request.
    if (!IsModelFormat(static_cast<PictureFormat>(request.format))) keptModel = KeptModel();
    // Any failure, a missing allocation included, is only no picture.
    try {
        if (IsThumbnailOnlyFormat(static_cast<PictureFormat>(request.format))) {
            PicturePixels thumbnail;
            if (!mediaReady || !DrawThumbnail(request, file, thumbnail, facts)) {
                return PREVIEW_NOT_DECODED;
            }
            pixelsFile.Reset(PixelsFile::Sealed(thumbnail, PicturePixels()));
            return pixelsFile.Valid() ? PREVIEW_THUMBNAIL_ONLY : PREVIEW_NOT_DECODED;
        }
        PicturePixels pixels;
        PicturePixels thumbnail;
        const StopRequest stop = ProgramMovedOn;
        const PixelSize pane{PaneSide(request.thumbnailWidth), PaneSide(request.thumbnailHeight)};
        const PictureFormat format = static_cast<PictureFormat>(request.format);
        const SideFileFetch fetch = [&request](SideFileSearch search, const std::string& name) {
            return FetchSideFile(request.id, search, name);
        };
        PreviewStatus status;
        std::vector<unsigned char> bytes;
        if (IsModelFormat(format)) {
            status =
                DrawModel(request, file, fetch, pane, pluginFolder, stop, pixels, thumbnail, model);
        } else if (!ReadWholeFile(file, MAX_PICTURE_FILE_BYTES, bytes)) {
            return PREVIEW_NOT_DECODED;
        } else if (request.thumbnailOnly != 0) {
            status = DecodePictureThumbnail(format, bytes, pane.width, pane.height, pixels, stop);
        } else {
            // Straight into the memory file the program maps.
            const DecodingIntoPixelsFiles intoFiles;
            status =
                DecodePicture(format, bytes, pluginFolder, pane, pixels, thumbnail, stop, &facts);
        }
        if (status != PREVIEW_DECODED) return status;
        // The thumbnail pane's picture is made here when the format drew
        // none: the program then takes nothing more than it shows.
        if (!thumbnail.rgb && request.thumbnailOnly == 0) {
            thumbnailScaled = PaneThumbnail(pixels, pane, thumbnail);
        }
        pixelsFile.Reset(PixelsFile::Sealed(pixels, thumbnail));
        return pixelsFile.Valid() ? PREVIEW_DECODED : PREVIEW_NOT_DECODED;
    } catch (const std::exception&) {
        return PREVIEW_NOT_DECODED;
    }
}

// Confines the process (sandbox.h) and tells the program that it is ready,
// or that it could not confine itself, and then ends.
void ConfineAndSayReady(ProcessRole role, const std::vector<std::string>& readable) {
    std::string problem;
    std::uint32_t confinement = 0;
    // Threads start only once the process is confined, so that each is.
    bool confined = ConfineThisProcess(readable, role, confinement, problem);
    if (confined) {
        EndWithTheProgram();
        confined = EveryThreadConfined(problem);
    }
    if (!confined) {
        // The program says that previews are off; the reason is for whoever
        // starts the process by hand.
        std::fprintf(stderr, "%s: %s\n", PREVIEW_PROGRAM_NAME, problem.c_str());
        Answer(0, PREVIEW_UNCONFINED);
        _exit(1);
    }
    if (!Answer(0, PREVIEW_READY, -1, ModelFacts{}, confinement)) _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], PLAYBACK_ARGUMENT) == 0) {
        // A stream's frames and decoder buffers are large and go when it
        // ends: kept out of the heap, where glibc's rising threshold would
        // otherwise put them after the first, they go back to the kernel;
        // two heaps serve GStreamer's many short-lived threads.
        mallopt(M_MMAP_THRESHOLD, 256 << 10);
        mallopt(M_ARENA_MAX, 2);
        // Playback needs GStreamer alone.
        if (!StartMediaDecoding()) {
            std::fprintf(stderr, "%s: GStreamer did not start\n", PREVIEW_PROGRAM_NAME);
            _exit(1);
        }
        PreparePlayback();
        ConfineAndSayReady(ProcessRole::PLAYBACK, SystemReadableFolders());
        ServePlayback();
    }
    // Mesa's software renderer would keep compiled shaders in the home
    // folder, which the sandbox keeps it from writing: it need not try.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    // Pictures up to 32 MiB reuse the heap from one decode to the next
    // instead of fresh pages from the kernel each time.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    wxInitializer toolkit;
    if (!toolkit.IsOk()) {
        // The program says that the process could not start.
        std::fprintf(stderr, "%s: the toolkit did not start\n", PREVIEW_PROGRAM_NAME);
        _exit(1);
    }
    wxLog::EnableLogging(false);
    // An assertion inside a reader is a damaged file, not a dialog.
    wxSetAssertHandler(nullptr);
    AddToolkitPictureReaders();
    const bool mediaReady = StartMediaDecoding();
    const std::string pluginFolder = FolderOfRunningProgram();
    std::vector<std::string> readable = SystemReadableFolders();
    readable.push_back(pluginFolder);
    ConfineAndSayReady(ProcessRole::PREVIEW, readable);
    // Loaded beside the first requests, so that the program's first pictures
    // need not wait for the plug-in's many libraries; a texture asked for
    // meanwhile waits for the loading to end.
    std::thread([&pluginFolder] { TextureDecoder(pluginFolder); }).detach();

    // The process's processor time for its life spent, it ends between
    // decodes, and the program starts another.
    if (!LimitProcessorTimeOfNextDecode()) _exit(0);
    while (true) {
        PreviewRequest request;
        int attached = -1;
        const ssize_t size =
            ReceiveWithDescriptor(PREVIEW_SOCKET_FD, &request, sizeof request, attached);
        UniqueFd file(attached);
        if (size <= 0) _exit(0);  // the program has gone
        // A stop for a decode already answered, or a message of no sense.
        if (size != sizeof request || !file.Valid()) continue;
        UniqueFd pixels;
        ModelFacts model{};
        FileFacts facts{};
        bool thumbnailScaled = false;
        const PreviewStatus status = Decode(request, file.Get(), pluginFolder, mediaReady, pixels,
                                            model, facts, thumbnailScaled);
        // What a failed decode had found is not told.
        if (status != PREVIEW_DECODED) model = ModelFacts{};
        if (status != PREVIEW_DECODED && status != PREVIEW_THUMBNAIL_ONLY) facts = FileFacts{};
        file.Reset();
        if (!Answer(request.id, status, pixels.Get(), model, 0, facts, thumbnailScaled)) _exit(0);
        if (!LimitProcessorTimeOfNextDecode()) _exit(0);
    }
}
