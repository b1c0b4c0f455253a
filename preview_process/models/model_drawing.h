#pragma once

#include <memory>
#include <string>
#include <vector>

#include "preview_process/models/model_file_system.h"
#include "preview_process/stop_request.h"
#include "preview_shared/picture_format.h"
#include "preview_shared/picture_pixels.h"
#include "preview_shared/preview_protocol.h"
#include "preview_shared/thumbnail_fit.h"

// The side of the full pane's square picture of a model.
constexpr int MODEL_PICTURE_SIDE = 768;

namespace Assimp {
class Importer;
}

// Sets `importer` up as the preview reads a model with it, and gives the
// steps it has assimp take after reading.
unsigned PrepareModelImport(Assimp::Importer& importer);

// A model read with assimp, its textures decoded, ready to be drawn at any
// size: the thumbnail first, the full picture after it from the same read.
class ReadModel {
  public:
    ~ReadModel();
    ReadModel(const ReadModel&) = delete;
    ReadModel& operator=(const ReadModel&) = delete;

    // Reads the model in `bytes` (a model format) as the file `fileName`,
    // whose extension picks assimp's reader, its other files through
    // `fetch`. Textures are decoded by the picture decoders (the texture
    // formats need the plug-in in `pluginFolder`). PREVIEW_NOTHING_TO_DRAW
    // for a model without triangles; PREVIEW_NOT_DECODED for one assimp
    // cannot read or one beyond the limits; `model` is set with
    // PREVIEW_DECODED only.
    static PreviewStatus Read(PictureFormat format, const std::string& fileName,
                              std::vector<unsigned char> bytes, const SideFileFetch& fetch,
                              const std::string& pluginFolder, const StopRequest& stop,
                              std::unique_ptr<ReadModel>& model);

    // The model drawn from three quarters at `width` by `height`; false
    // when the drawing fails.
    bool Draw(int width, int height, PicturePixels& picture);
    // The model drawn to fill `pane`, up to a side no pane needs.
    bool DrawThumbnail(PixelSize pane, PicturePixels& thumbnail);
    // What it is made of.
    const ModelFacts& Facts() const { return m_facts; }

  private:
    struct Parts;
    explicit ReadModel(std::unique_ptr<Parts> parts, const ModelFacts& facts);

    std::unique_ptr<Parts> m_parts;
    ModelFacts m_facts;
};
