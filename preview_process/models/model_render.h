#pragma once

#include <functional>
#include <vector>

#include <assimp/matrix4x4.h>
#include <assimp/scene.h>

#include "preview_shared/picture_pixels.h"

// Calls `visit` with each mesh (by index) the scene's nodes place and the transform
// that places it, down to a depth that no real model reaches. False when the
// tree goes deeper or names a mesh that is not there.
bool ForEachPlacedMesh(const aiScene& scene,
                       const std::function<bool(unsigned mesh, const aiMatrix4x4&)>& visit);

// The box the placed meshes fill.
struct ModelBounds {
    aiVector3D min, max;
};

// Draws a model as software OpenGL (OSMesa) sees it, lit from above and in
// front, three-quarter view from above, framed to its bounds, on grey: each
// material in its diffuse colour, or with its diffuse texture where it has
// one (`textures`, by material index; empty where none).
class ModelCanvas {
  public:
    ModelCanvas(const aiScene& scene, const ModelBounds& bounds,
                const std::vector<PicturePixels>& textures);
    ~ModelCanvas();
    ModelCanvas(const ModelCanvas&) = delete;
    ModelCanvas& operator=(const ModelCanvas&) = delete;

    // The picture at `width` by `height`; false when OSMesa fails.
    bool Draw(int width, int height, PicturePixels& pixels);

  private:
    void UploadTextures();
    void DrawScene(int width, int height);
    void DrawMesh(unsigned index, const aiMatrix4x4& placement);

    const aiScene& m_scene;
    ModelBounds m_bounds;
    const std::vector<PicturePixels>& m_textures;
    std::vector<std::vector<unsigned>> m_indices;  // each mesh's triangles
    std::vector<unsigned> m_textureNames;          // by material; 0 where none
    std::vector<unsigned char> m_buffer;           // what the last drawing was drawn into
    bool m_texturesUploaded = false;
};
