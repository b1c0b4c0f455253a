#include "preview_process/models/model_drawing.h"

#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <set>

#include "preview_process/models/model_render.h"
#include "preview_process/models/model_up_axis.h"
#include "preview_process/pictures/picture_decode.h"
#include "preview_process/pictures/picture_signature.h"

namespace {

// The most triangles drawn, placements counted: past this a model is no
// preview, only work for the processor.
constexpr std::uint64_t MOST_PLACED_TRIANGLES = 20'000'000;
// The thumbnail is drawn at the pane's size, up to this a side.
constexpr int LARGEST_THUMBNAIL_SIDE = 2048;
// Faces meeting at a sharper angle than this keep a hard edge.
constexpr float SMOOTHING_DEGREES = 80.0f;

// Lets assimp stop when the program moves on.
class StopWhenAsked : public Assimp::ProgressHandler {
  public:
    explicit StopWhenAsked(const StopRequest& stop) : m_stop(stop) {}
    // Assimp goes on while this is true and gives up the import on false, hence the negation.
    bool Update(float) override { return !m_stop(); }

  private:
    // Only a reference: the request must outlive the importer that owns this handler.
    const StopRequest& m_stop;
};

// True when assimp refused a file only because it holds no surface: no
// mesh, a mesh of points alone, or only points and lines, which are not
// drawn. assimp tells these apart from damage only in its error's text.
bool HeldNothingToDraw(const std::string& error) {
    for (const char* nothing : {"mNumMeshes is 0", "contains no faces", "No meshes remaining"}) {
        if (error.find(nothing) != std::string::npos) return true;
    }
    return false;
}

// The box the placed meshes fill; false when there is nothing to draw
// (`triangles` 0), too much of it, or a vertex that is no point.
bool PlacedBounds(const aiScene& scene, ModelBounds& bounds, std::uint64_t& triangles) {
    constexpr float huge = std::numeric_limits<float>::max();
    bounds = {aiVector3D(huge, huge, huge), aiVector3D(-huge, -huge, -huge)};
    triangles = 0;
    const bool walked = ForEachPlacedMesh(scene, [&](unsigned index, const aiMatrix4x4& placement) {
        const aiMesh& mesh = *scene.mMeshes[index];
        triangles += mesh.mNumFaces;
        if (triangles > MOST_PLACED_TRIANGLES) return false;
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D at = placement * mesh.mVertices[v];
            if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) {
                return false;
            }
            bounds.min = aiVector3D(std::min(bounds.min.x, at.x), std::min(bounds.min.y, at.y),
                                    std::min(bounds.min.z, at.z));
            bounds.max = aiVector3D(std::max(bounds.max.x, at.x), std::max(bounds.max.y, at.y),
                                    std::max(bounds.max.z, at.z));
        }
        return true;
    });
    return walked && triangles > 0 && bounds.min.x <= bounds.max.x;
}

// The diffuse or base colour texture that material `m` names; false when none.
bool NamedTexture(const aiScene& scene, unsigned m, aiString& path) {
    return scene.mMaterials[m]->GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS ||
           scene.mMaterials[m]->GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS;
}

ModelFacts FactsOf(const aiScene& scene, const ModelBounds& bounds,
                   const std::vector<PicturePixels>& textures, const std::vector<bool>& byName) {
    ModelFacts facts{};
    std::set<unsigned> materials;
    std::set<std::string> bones;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        facts.triangles += mesh.mNumFaces;
        facts.vertices += mesh.mNumVertices;
        materials.insert(mesh.mMaterialIndex);
        for (unsigned b = 0; b < mesh.mNumBones; ++b) bones.insert(mesh.mBones[b]->mName.C_Str());
    }
    facts.materials = materials.size();
    facts.animations = scene.mNumAnimations;
    facts.bones = bones.size();
    for (const unsigned m : materials) {
        if (m >= scene.mNumMaterials) continue;
        aiString path;
        const bool named = NamedTexture(scene, m, path);
        if (named) ++facts.texturesNamed;
        if (named && textures[m].rgb) ++facts.texturesFound;
        if (textures[m].rgb && byName[m]) ++facts.texturesByName;
    }
    const aiVector3D size = bounds.max - bounds.min;
    facts.size[0] = size.x;
    facts.size[1] = size.y;
    facts.size[2] = size.z;
    return facts;
}

bool DecodeTextureBytes(const std::string& name, const unsigned char* bytes, std::size_t size,
                        const std::string& pluginFolder, const StopRequest& stop,
                        PicturePixels& pixels) {
    const std::size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
    // The parameter is unsigned char because std::tolower is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The name is only a first guess: when the bytes lack the signature of its format, they alone
    // decide.
    PictureFormat format = PictureFormatOfExtension(extension);
    if (!HasSignatureOf(format, bytes, size)) format = SniffPictureFormat(bytes, size);
    const std::vector<unsigned char> copy(bytes, bytes + size);
    PicturePixels noThumbnail;
    return DecodePicture(format, copy, pluginFolder, PixelSize{0, 0}, pixels, noThumbnail, stop) ==
           PREVIEW_DECODED;
}

// A texture inside the model file: compressed, or as BGRA texels.
bool DecodeEmbeddedTexture(const aiTexture& texture, const std::string& pluginFolder,
                           const StopRequest& stop, PicturePixels& pixels) {
    if (texture.pcData == nullptr) return false;
    // With a height of 0 the data is a compressed file, and mWidth is its length in bytes.
    if (texture.mHeight == 0) {
        // The dot makes a hint such as "png" look like a file name, from which the extension is
        // cut again.
        return DecodeTextureBytes(std::string(".") + texture.achFormatHint,
                                  reinterpret_cast<const unsigned char*>(texture.pcData),
                                  texture.mWidth, pluginFolder, stop, pixels);
    }
    if (texture.mWidth > static_cast<unsigned>(std::numeric_limits<int>::max()) ||
        !pixels.Allocate(static_cast<int>(texture.mWidth), static_cast<int>(texture.mHeight),
                         true)) {
        return false;
    }
    // Three colour bytes a pixel but one of alpha: texel 2 fills rgb bytes 6 to 8 and alpha byte
    // 2.
    for (std::size_t i = 0; i < pixels.PixelCount(); ++i) {
        const aiTexel& texel = texture.pcData[i];
        pixels.rgb.get()[3 * i] = texel.r;
        pixels.rgb.get()[3 * i + 1] = texel.g;
        pixels.rgb.get()[3 * i + 2] = texel.b;
        pixels.alpha.get()[i] = texel.a;
    }
    return true;
}

// The materials the meshes use that can show a texture: their meshes have
// texture coordinates.
std::set<unsigned> TexturedMaterials(const aiScene& scene) {
    std::set<unsigned> materials;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        if (scene.mMeshes[m]->HasTextureCoords(0))
            materials.insert(scene.mMeshes[m]->mMaterialIndex);
    }
    return materials;
}

// Each material's diffuse texture, by material index, where it can be
// found and read: inside the model, the file it names (an absolute name
// from the author's machine by its last part, in the model's folder), else
// as a person would look: a file of that name anywhere beneath the author
// folder, else, also for a material naming none, the picture beside the
// model named after it or by its role. `byName` marks the materials whose
// texture was found by a name rather than where the model says.
std::vector<PicturePixels> MaterialTextures(const aiScene& scene, const ModelFileSystem& files,
                                            const std::string& pluginFolder,
                                            const StopRequest& stop, std::vector<bool>& byName) {
    std::vector<PicturePixels> textures(scene.mNumMaterials);
    byName.assign(scene.mNumMaterials, false);
    const std::set<unsigned> textured = TexturedMaterials(scene);
    for (unsigned m = 0; m < scene.mNumMaterials && !stop(); ++m) {
        aiString path;
        const bool named = NamedTexture(scene, m, path);
        const std::string name = path.C_Str();
        if (named) {
            if (const aiTexture* embedded = scene.GetEmbeddedTexture(name.c_str())) {
                DecodeEmbeddedTexture(*embedded, pluginFolder, stop, textures[m]);
                continue;
            }
        }
        const std::size_t lastPart = name.find_last_of("/\\");
        const std::string fileName =
            lastPart == std::string::npos ? name : name.substr(lastPart + 1);
        const std::vector<unsigned char>* bytes = named ? files.Bytes(name) : nullptr;
        if (bytes == nullptr && named && lastPart != std::string::npos)
            bytes = files.Bytes(fileName);
        const bool where = bytes != nullptr;
        if (textured.count(m) != 0) {
            if (bytes == nullptr && named) bytes = files.Named(fileName);
            if (bytes == nullptr) bytes = files.ForModel();
        }
        if (bytes != nullptr && DecodeTextureBytes(name, bytes->data(), bytes->size(), pluginFolder,
                                                   stop, textures[m])) {
            byName[m] = !where;
        }
    }
    return textures;
}

}  // namespace

unsigned PrepareModelImport(Assimp::Importer& importer) {
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE,
                                aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    importer.SetPropertyFloat(AI_CONFIG_PP_GSN_MAX_SMOOTHING_ANGLE, SMOOTHING_DEGREES);
    return aiProcess_ValidateDataStructure | aiProcess_Triangulate | aiProcess_SortByPType |
           aiProcess_GenSmoothNormals | aiProcess_FlipUVs;
}

// What a read model is drawn from, each part referring to those before it.
struct ReadModel::Parts {
    std::vector<unsigned char> bytes;  // the model's own file, read through `files`
    ModelFileSystem* files = nullptr;  // the importer's
    Assimp::Importer importer;
    ModelBounds bounds;
    std::vector<PicturePixels> textures;
    std::unique_ptr<ModelCanvas> canvas;
};

ReadModel::ReadModel(std::unique_ptr<Parts> parts, const ModelFacts& facts)
    : m_parts(std::move(parts)), m_facts(facts) {}

ReadModel::~ReadModel() = default;

PreviewStatus ReadModel::Read(PictureFormat format, const std::string& fileName,
                              std::vector<unsigned char> bytes, const SideFileFetch& fetch,
                              const std::string& pluginFolder, const StopRequest& stop,
                              std::unique_ptr<ReadModel>& model) {
    model.reset();
    if (!IsModelFormat(format) || fileName.empty() ||
        !HasSignatureOf(format, bytes.data(), bytes.size())) {
        return PREVIEW_NOT_DECODED;
    }
    auto parts = std::make_unique<Parts>();
    parts->bytes = std::move(bytes);
    parts->files = new ModelFileSystem(fileName, parts->bytes, fetch);
    Assimp::Importer& importer = parts->importer;
    importer.SetIOHandler(parts->files);                   // the importer owns it from here on
    importer.SetProgressHandler(new StopWhenAsked(stop));  // and this
    const aiScene* scene = importer.ReadFile(fileName, PrepareModelImport(importer));
    if (stop()) return PREVIEW_NOT_DECODED;
    if (scene == nullptr) {
        return HeldNothingToDraw(importer.GetErrorString()) ? PREVIEW_NOTHING_TO_DRAW
                                                            : PREVIEW_NOT_DECODED;
    }
    // assimp marks a scene without meshes incomplete (a skeleton, an animation).
    if ((scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE) != 0) {
        return scene->mNumMeshes == 0 ? PREVIEW_NOTHING_TO_DRAW : PREVIEW_NOT_DECODED;
    }
    // The importer's scene is its own to change: it is no constant object.
    StandUpright(format, *const_cast<aiScene*>(scene));
    std::uint64_t triangles = 0;
    if (!PlacedBounds(*scene, parts->bounds, triangles)) {
        return triangles == 0 ? PREVIEW_NOTHING_TO_DRAW : PREVIEW_NOT_DECODED;
    }
    std::vector<bool> byName;
    parts->textures = MaterialTextures(*scene, *parts->files, pluginFolder, stop, byName);
    if (stop()) return PREVIEW_NOT_DECODED;
    parts->canvas = std::make_unique<ModelCanvas>(*scene, parts->bounds, parts->textures);
    const ModelFacts facts = FactsOf(*scene, parts->bounds, parts->textures, byName);
    model.reset(new ReadModel(std::move(parts), facts));
    return PREVIEW_DECODED;
}

bool ReadModel::Draw(int width, int height, PicturePixels& picture) {
    return m_parts->canvas->Draw(width, height, picture);
}

bool ReadModel::DrawThumbnail(PixelSize pane, PicturePixels& thumbnail) {
    return pane.width > 0 && pane.height > 0 &&
           Draw(std::min(pane.width, LARGEST_THUMBNAIL_SIDE),
                std::min(pane.height, LARGEST_THUMBNAIL_SIDE), thumbnail);
}
