/*
 * Draws an assimp scene into memory with fixed-function OpenGL and scales the result down to a
 * picture. The constructor gathers the triangles that can be drawn; Draw then binds the shared
 * context to the canvas's buffer, uploads the textures the first time, has DrawScene set up camera
 * and lights and walk the node tree, and averages the samples. The context has to be current
 * before any other GL call, which is why textures wait for the first Draw. Later drawings at other
 * sizes reuse the triangles and textures.
 */
#include "preview_process/models/model_render.h"

#include <GL/osmesa.h>

#include <algorithm>
#include <cmath>
#include <memory>

// The vertex, normal, colour and texture coordinate arrays are handed over as GL_FLOAT without
// conversion, so an assimp built with double precision would be misread.
static_assert(sizeof(ai_real) == sizeof(GLfloat), "assimp's vectors go to OpenGL as they are");

namespace {

// No model nests its nodes deeper; a hostile one may nest them without end.
constexpr int DEEPEST_NODE = 128;
// Pictures are drawn this many times larger a side and averaged: smooth edges.
constexpr int SUPERSAMPLING = 2;
// Textures are drawn from at most this many texels a side: the pictures are
// smaller still.
constexpr int LARGEST_TEXTURE_SIDE = 1024;
constexpr float BACKGROUND_GREY = 0.5f;
constexpr float ELEVATION_DEGREES = 30.0f;
constexpr float AZIMUTH_DEGREES = 45.0f;
// In radians for std::sin and std::tan, while the two angles above stay in degrees for glRotatef.
// The whole view angle is 30 degrees.
constexpr float HALF_VIEW_ANGLE = 15.0f * static_cast<float>(M_PI) / 180.0f;

// Depth first: a node's own meshes come before its children's. The root has depth 0, and a false
// from `visit` ends the whole walk just as a bad mesh index or too deep a tree does.
bool VisitNode(const aiScene& scene, const aiNode& node, const aiMatrix4x4& parent, int depth,
               const std::function<bool(unsigned mesh, const aiMatrix4x4&)>& visit) {
    if (depth > DEEPEST_NODE) return false;
    // The parent's transform stands on the left, so a vertex goes through the node's own transform
    // first and its ancestors' after it.
    const aiMatrix4x4 placed = parent * node.mTransformation;
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        if (node.mMeshes[i] >= scene.mNumMeshes || !visit(node.mMeshes[i], placed)) {
            return false;
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i) {
        if (!VisitNode(scene, *node.mChildren[i], placed, depth + 1, visit)) return false;
    }
    return true;
}

// The texture as OpenGL takes it: RGBA rows, at most LARGEST_TEXTURE_SIDE a
// side (every n-th texel of a larger one).
std::vector<unsigned char> TextureTexels(const PicturePixels& picture, int& width, int& height) {
    // Rounded up, so that the longer side never exceeds the limit: 3000 texels give a step of 3
    // and a side of 1000, 1025 give a step of 2 and a side of 513. The sizes below round up as
    // well, to match the number of texels the loops write.
    const int step = std::max(
        (std::max(picture.width, picture.height) + LARGEST_TEXTURE_SIDE - 1) / LARGEST_TEXTURE_SIDE,
        1);
    width = (picture.width + step - 1) / step;
    height = (picture.height + step - 1) / step;
    std::vector<unsigned char> texels(4 * static_cast<std::size_t>(width) * height);
    unsigned char* out = texels.data();
    for (int y = 0; y < picture.height; y += step) {
        for (int x = 0; x < picture.width; x += step) {
            const std::size_t at = static_cast<std::size_t>(y) * picture.width + x;
            std::copy_n(picture.rgb.get() + 3 * at, 3, out);
            out[3] = picture.hasAlpha ? picture.alpha.get()[at] : 255;
            out += 4;
        }
    }
    return texels;
}

// Tries the base colour, then the diffuse colour if there is no texture, then a default: white,
// which leaves a texture unchanged when multiplied with it, or light grey for a bare surface.
aiColor4D MaterialColour(const aiMaterial& material, bool textured) {
    aiColor4D colour(1, 1, 1, 1);
    // glTF's base colour scales its texture; other formats' diffuse colour
    // is mostly a stand-in for the texture, and is drawn only without it.
    if (material.Get(AI_MATKEY_BASE_COLOR, colour) == AI_SUCCESS) return colour;
    if (!textured && material.Get(AI_MATKEY_COLOR_DIFFUSE, colour) == AI_SUCCESS) return colour;
    return textured ? aiColor4D(1, 1, 1, 1) : aiColor4D(0.8f, 0.8f, 0.8f, 1);
}

// One context for the life of the process: llvmpipe compiles its shaders
// once, not for every model. Nothing but the decoding thread draws.
OSMesaContext SharedContext() {
    // 24 bits of depth, no stencil or accumulation buffer. A failed creation is kept as well, so
    // each later Draw then returns false.
    static const OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    return context;
}

void SetUpLights() {
    const GLfloat ambient[] = {0.35f, 0.35f, 0.35f, 1};
    const GLfloat key[] = {0.7f, 0.7f, 0.7f, 1}, keyFrom[] = {-0.4f, 0.8f, 1, 0};
    // The final 0 makes each light directional: it shines from that direction, however large the
    // model is.
    const GLfloat fill[] = {0.25f, 0.25f, 0.25f, 1}, fillFrom[] = {0.7f, -0.2f, 0.5f, 0};
    const GLfloat none[] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Many models' faces wind either way; both sides are lit.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, key);
    glLightfv(GL_LIGHT0, GL_POSITION, keyFrom);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, fill);
    glLightfv(GL_LIGHT1, GL_POSITION, fillFrom);
    glLightfv(GL_LIGHT1, GL_SPECULAR, none);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHT1);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_NORMALIZE);  // placements may scale
}

}  // namespace

bool ForEachPlacedMesh(const aiScene& scene,
                       const std::function<bool(unsigned mesh, const aiMatrix4x4&)>& visit) {
    return scene.mRootNode != nullptr &&
           VisitNode(scene, *scene.mRootNode, aiMatrix4x4(), 0, visit);
}

// The scene and textures are held by reference and must outlive the canvas; the bounds are copied.
ModelCanvas::ModelCanvas(const aiScene& scene, const ModelBounds& bounds,
                         const std::vector<PicturePixels>& textures)
    : m_scene(scene), m_bounds(bounds), m_textures(textures) {
    m_indices.resize(scene.mNumMeshes);
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            // Points, lines and larger polygons are left out, since the indices are drawn as
            // GL_TRIANGLES.
            if (face.mNumIndices != 3) continue;
            // glDrawElements does not check indices against the arrays, so one beyond the vertices
            // would read outside them.
            if (std::any_of(face.mIndices, face.mIndices + 3,
                            [&mesh](unsigned i) { return i >= mesh.mNumVertices; })) {
                continue;
            }
            m_indices[m].insert(m_indices[m].end(), face.mIndices, face.mIndices + 3);
        }
    }
}

ModelCanvas::~ModelCanvas() {
    // The context is still bound to this canvas's buffer after its last drawing.
    if (!m_textureNames.empty() && !m_buffer.empty()) {
        // Zeros, which stand for materials without a texture, are ignored by glDeleteTextures.
        glDeleteTextures(static_cast<GLsizei>(m_textureNames.size()), m_textureNames.data());
    }
}

bool ModelCanvas::Draw(int width, int height, PicturePixels& pixels) {
    const OSMesaContext context = SharedContext();
    if (context == nullptr || !pixels.Allocate(width, height, false)) return false;
    const int drawnWidth = width * SUPERSAMPLING, drawnHeight = height * SUPERSAMPLING;
    // The buffer may move or change size here, so it is bound anew for every drawing.
    m_buffer.assign(4 * static_cast<std::size_t>(drawnWidth) * drawnHeight, 0);
    if (!OSMesaMakeCurrent(context, m_buffer.data(), GL_UNSIGNED_BYTE, drawnWidth, drawnHeight)) {
        return false;
    }
    OSMesaPixelStore(OSMESA_Y_UP, 0);  // rows from the top, as pictures have them
    if (!m_texturesUploaded) UploadTextures();
    DrawScene(drawnWidth, drawnHeight);
    // Drawing has to be finished before the buffer is read below.
    glFinish();
    // Each pixel the average of its samples.
    constexpr int SAMPLES_PER_PIXEL = SUPERSAMPLING * SUPERSAMPLING;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int channel = 0; channel < 3; ++channel) {
                int sum = 0;
                for (int sy = 0; sy < SUPERSAMPLING; ++sy) {
                    for (int sx = 0; sx < SUPERSAMPLING; ++sx) {
                        const std::size_t at =
                            static_cast<std::size_t>(y * SUPERSAMPLING + sy) * drawnWidth +
                            x * SUPERSAMPLING + sx;
                        sum += m_buffer[4 * at + channel];
                    }
                }
                // Half the divisor is added to round to nearest: samples 10, 10, 11 and 12 sum to
                // 43, and (43 + 2) / 4 gives 11, where plain division would give 10.
                pixels.rgb.get()[3 * (static_cast<std::size_t>(y) * width + x) + channel] =
                    static_cast<unsigned char>((sum + SAMPLES_PER_PIXEL / 2) / SAMPLES_PER_PIXEL);
            }
        }
    }
    return glGetError() == GL_NO_ERROR;
}

void ModelCanvas::UploadTextures() {
    // Set before the work, so a texture that fails is not tried again at the next drawing.
    m_texturesUploaded = true;
    m_textureNames.assign(m_textures.size(), 0);
    for (std::size_t i = 0; i < m_textures.size(); ++i) {
        if (!m_textures[i].rgb) continue;
        int width, height;
        const std::vector<unsigned char> texels = TextureTexels(m_textures[i], width, height);
        GLuint name;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        // Has to be set before glTexImage2D, whose upload then builds the smaller levels. Without
        // them the mipmap filter would leave the texture incomplete, and it would not be drawn.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        // With 0 the material is drawn in its plain colour. Reading the error also clears it, so
        // it does not fail the check at the end of Draw.
        m_textureNames[i] = glGetError() == GL_NO_ERROR ? name : 0;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ModelCanvas::DrawScene(int width, int height) {
    glViewport(0, 0, width, height);
    glClearColor(BACKGROUND_GREY, BACKGROUND_GREY, BACKGROUND_GREY, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);

    // The camera sees the sphere around the box whole, in the narrower side.
    const aiVector3D centre = (m_bounds.min + m_bounds.max) * 0.5f;
    // The floor keeps a box without extent from giving equal near and far planes, which glFrustum
    // rejects.
    const float radius = std::max((m_bounds.max - m_bounds.min).Length() * 0.5f, 1e-6f);
    // Sine, not tangent, because the view's edges touch the sphere at its side rather than at its
    // centre's depth. For radius 1 the distance is about 3.86, with the planes at about 2.85 and
    // 4.87.
    const float distance = radius / std::sin(HALF_VIEW_ANGLE);
    const float nearest = std::max(distance - radius * 1.01f, distance * 1e-3f);
    const float farthest = distance + radius * 1.01f;
    const float aspect = static_cast<float>(width) / height;
    const float reach = nearest * std::tan(HALF_VIEW_ANGLE);
    // The narrower side keeps the 30 degree view and the other widens: at 200 by 100 the aspect is
    // 2, so right is twice reach and top equals reach.
    const float right = aspect >= 1 ? reach * aspect : reach;
    const float top = aspect >= 1 ? reach : reach / aspect;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-right, right, -top, top, nearest, farthest);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    SetUpLights();  // in the camera's space: the lights move with it
    // OpenGL applies these to a vertex from the last to the first: centre moved to the origin,
    // turn about the upright axis, tilt towards the viewer, then push away from the camera.
    glTranslatef(0, 0, -distance);
    glRotatef(ELEVATION_DEGREES, 1, 0, 0);
    glRotatef(-AZIMUTH_DEGREES, 0, 1, 0);
    glTranslatef(-centre.x, -centre.y, -centre.z);

    glEnableClientState(GL_VERTEX_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    // With a colour alpha of 1, a sampled alpha of 127 out of 255 is dropped and 128 is kept.
    glAlphaFunc(GL_GREATER, 0.5f);  // cut-out leaves and fences
    ForEachPlacedMesh(m_scene, [this](unsigned index, const aiMatrix4x4& placement) {
        DrawMesh(index, placement);
        return true;
    });
    glDisableClientState(GL_VERTEX_ARRAY);
}

void ModelCanvas::DrawMesh(unsigned index, const aiMatrix4x4& placement) {
    const aiMesh& mesh = *m_scene.mMeshes[index];
    const std::vector<unsigned>& indices = m_indices[index];
    if (indices.empty()) return;
    const aiMaterial* material = mesh.mMaterialIndex < m_scene.mNumMaterials
                                     ? m_scene.mMaterials[mesh.mMaterialIndex]
                                     : nullptr;
    // Textures are looked up by material, not by mesh. A mesh without texture coordinates gets 0
    // and so falls back to the diffuse colour.
    const unsigned texture = mesh.mMaterialIndex < m_textureNames.size() && mesh.HasTextureCoords(0)
                                 ? m_textureNames[mesh.mMaterialIndex]
                                 : 0;
    const aiColor4D colour = material != nullptr ? MaterialColour(*material, texture != 0)
                                                 : aiColor4D(0.8f, 0.8f, 0.8f, 1);
    // Set for every mesh, as the current colour is undefined after drawing with a colour array.
    glColor4f(colour.r, colour.g, colour.b, 1);
    glPushMatrix();
    // assimp stores matrices by rows and OpenGL by columns, hence the transposing call.
    glMultTransposeMatrixf(&placement.a1);
    glVertexPointer(3, GL_FLOAT, 0, mesh.mVertices);
    if (mesh.HasNormals()) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, mesh.mNormals);
    }
    // Colours per vertex take the place of the material's colour set above.
    if (mesh.HasVertexColors(0)) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(4, GL_FLOAT, 0, mesh.mColors[0]);
    }
    if (texture != 0) {
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_ALPHA_TEST);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(3, GL_FLOAT, 0, mesh.mTextureCoords[0]);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT,
                   indices.data());
    // Switched off whether used or not: an array left on would have the next mesh read this one's
    // data, possibly past its end.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_ALPHA_TEST);
    glPopMatrix();
}
