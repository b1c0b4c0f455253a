#include "preview_process/models/model_up_axis.h"

namespace {

// The file's up, as an axis (0 X, 1 Y, 2 Z) and its sign.
struct Up {
    int axis = 1;
    int sign = 1;
};

Up UpOf(PictureFormat format, const aiScene& scene) {
    Up up;
    if (format == PictureFormat::FBX && scene.mMetaData != nullptr) {
        int axis = 1, sign = 1;
        if (scene.mMetaData->Get("UpAxis", axis) && scene.mMetaData->Get("UpAxisSign", sign) &&
            axis >= 0 && axis <= 2 && (sign == 1 || sign == -1)) {
            up = {axis, sign};
        }
    } else if (format == PictureFormat::BLEND || format == PictureFormat::STL) {
        up = {2, 1};
    }
    return up;
}

}  // namespace

void StandUpright(PictureFormat format, aiScene& scene) {
    const Up up = UpOf(format, scene);
    if ((up.axis == 1 && up.sign == 1) || scene.mRootNode == nullptr) return;
    // A quarter or half turn that takes the file's up to +Y, keeping the
    // axes right-handed.
    aiMatrix4x4 turn;
    if (up.axis == 2) {
        // About X: +Z up goes to +Y, and +Y to -Z.
        turn =
            aiMatrix4x4(1, 0, 0, 0, 0, 0, float(up.sign), 0, 0, -float(up.sign), 0, 0, 0, 0, 0, 1);
    } else if (up.axis == 0) {
        // About Z: +X up goes to +Y, and +Y to -X.
        turn =
            aiMatrix4x4(0, -float(up.sign), 0, 0, float(up.sign), 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    } else {
        // -Y up: half a turn about X.
        turn = aiMatrix4x4(1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1);
    }
    scene.mRootNode->mTransformation = turn * scene.mRootNode->mTransformation;
}
