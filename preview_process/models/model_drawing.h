#pragma once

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

// Reads the model in `bytes` (a model format) as the file `fileName`, whose
// extension picks assimp's reader, with assimp, its other files
// through `fetch`, and draws it: `full` at MODEL_PICTURE_SIDE a side,
// `thumbnail` filling `pane` (none when the pane has no area), and says what
// it is made of. Textures are decoded by the picture decoders (the texture
// formats need the plug-in in `pluginFolder`). PREVIEW_NOTHING_TO_DRAW for
// a model without triangles; PREVIEW_NOT_DECODED for one assimp cannot
// read or one beyond the limits.
PreviewStatus DrawModel(PictureFormat format, const std::string& fileName,
                        const std::vector<unsigned char>& bytes, const SideFileFetch& fetch,
                        PixelSize pane, const std::string& pluginFolder, const StopRequest& stop,
                        PicturePixels& full, PicturePixels& thumbnail, ModelFacts& facts);
