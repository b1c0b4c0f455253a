#pragma once

#include <assimp/scene.h>

#include "preview_shared/picture_format.h"

// Turns the scene so that its up is the preview's (+Y): by the up axis the
// file states (FBX's metadata), else by its format's convention (Blender
// and STL files are Z-up; 3DS and Collada assimp turns itself; glTF is
// Y-up; OBJ and the rest are taken as written).
void StandUpright(PictureFormat format, aiScene& scene);
