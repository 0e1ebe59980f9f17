#pragma once
// The per-model settings of a 3D sticker, stored as "StickerData.json" beside its model (and in the
// layer folders of masks). Its presence marks a downloaded 3D object as stored.

#include <cstdint>
#include <string>

#include "engine/data/json_fields.h"
#include "engine/data/json_math.h"
#include "engine/math/vector.h"

namespace Sticker3D {

struct StickerData {
    int32_t stiackerDataVersion = 1;  // 1 for the first settings version
    engine::Vector3 orientation;      // degrees; x and y are used
    engine::Vector3 finalRotation;    // world Euler angles in degrees
    engine::Vector3 scale{1, 1, 1};
    engine::Vector3 offset;   // world-space displacement of the model
    std::string selectedAnim;  // the clip that plays; empty for the first
    ENGINE_FIELDS(StickerData, stiackerDataVersion, orientation, finalRotation, scale, offset, selectedAnim)

    static constexpr const char* kFileName = "StickerData.json";
};

}  // namespace Sticker3D
