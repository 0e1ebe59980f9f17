#pragma once
// A head-model deformation set (".hmdiff"): per-part lists of blend shapes, each with one
// position, normal and tangent delta per vertex of its mesh.

#include <optional>
#include <string>
#include <vector>

#include "engine/data/json_fields.h"
#include "engine/math/vector.h"

namespace FaceTracker {

struct VelmorantBledshape {
    std::string name;
    std::vector<engine::Vector3> vOffsets;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector3> tangents;
    float weight = 100;  // frame weight at which the shape is complete
    ENGINE_FIELDS(VelmorantBledshape, name, vOffsets, normals, tangents, weight)
};

struct FaceBlendshapes {
    std::string presetName;
    std::vector<VelmorantBledshape> faceBlendshapes;
    std::vector<VelmorantBledshape> lEyeBlendsapes;
    std::vector<VelmorantBledshape> rEyeBlendsapes;
    std::vector<VelmorantBledshape> ltEyeLashBlendsapes;
    std::vector<VelmorantBledshape> lbEyeLashBlendsapes;
    std::vector<VelmorantBledshape> rtEyeLashBlendsapes;
    std::vector<VelmorantBledshape> rbEyeLashBlendsapes;
    std::vector<VelmorantBledshape> innerMouthBledshapes;
    std::vector<VelmorantBledshape> teethTopBledshapes;
    std::vector<VelmorantBledshape> teethBottomBledshapes;
    bool singleValue = false;
    ENGINE_FIELDS(FaceBlendshapes, presetName, faceBlendshapes, lEyeBlendsapes, rEyeBlendsapes,
                  ltEyeLashBlendsapes, lbEyeLashBlendsapes, rtEyeLashBlendsapes, rbEyeLashBlendsapes,
                  innerMouthBledshapes, teethTopBledshapes, teethBottomBledshapes, singleValue)

    // The ten lists in head-part order: face, left eye, right eye, left top / bottom lash,
    // right top / bottom lash, mouth, top teeth, bottom teeth.
    static constexpr int kParts = 10;
    const std::vector<VelmorantBledshape>& Part(int index) const;
    std::vector<VelmorantBledshape>& Part(int index);
};

// The name suffixes of a set's shapes, in head-part order.
inline constexpr const char* kPartSuffixes[FaceBlendshapes::kParts] = {
    "-face", "-leftEye", "-rightEye", "-ltEL", "-lbEL", "-rtEL", "-rbEL", "-mouth", "-teethTop", "-teethBottom"};

// Reads <streaming assets>/HeadModelOffsets/<name>.hmdiff. Nothing (with `error` set) when the
// name is not a plain file name, the file is missing or it is not a deformation set.
std::optional<FaceBlendshapes> LoadFaceBlendshapes(const std::string& name, std::string* error = nullptr);

}  // namespace FaceTracker
