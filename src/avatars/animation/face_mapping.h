#pragma once
// Which blendshapes of a head each recorded face track drives, and where its eyes are. Built once
// over the object that carries the face meshes.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"

namespace engine {
class GameObject;
}

namespace Velmorant::Avatars {

struct FaceBlendshapeType {
    std::string bsType;                      // the track name
    std::vector<std::string> pathes;         // mesh object paths below the mapped object
    std::vector<std::string> propertyNames;  // blendshape names, as written, same order
    bool isCalculated = false;
};

struct FaceMapping {
    static const std::vector<std::string> bsRecordedMouthTypes;
    static const std::vector<std::string> bsRecordedEyesTypes;
    static const std::vector<std::string> bsRecordedBrowTypes;
    static const std::vector<std::string> bsCalculatedMouthTypes;

    FaceMapping() = default;
    // Every blendshape of the skinned meshes of `mapped` and its active descendants (depth first)
    // whose lower-case name contains a track name and not "partial"; the eyes "LeftEye" and
    // "RightEye" under the first object named "Head".
    explicit FaceMapping(engine::GameObject& mapped);

    std::vector<FaceBlendshapeType> map;  // recorded names (mouth, eyes, brows), then calculated
    std::array<std::optional<std::string>, 2> eyePathes;  // left, right
    std::array<engine::Quaternion, 2> eyesInitialRot;
};

}  // namespace Velmorant::Avatars
