#pragma once
// The ".vlbs" blendshape offsets file: per head part, named vertex and normal offsets (in the
// mesh's own space, one per vertex) that are added to a baked head as new blendshapes.
//
// Layout, little-endian int32 and float32, no padding: five record counts (face, mouth, left eye,
// right eye, eyelashes); then per group the byte size of each record and the records back to
// back. A record: name length N, vertex bytes V, normal bytes M, the UTF-8 name, V bytes of
// x, y, z floats, M bytes likewise.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/vector.h"

namespace Velmorant::Avatars {

struct SerializedBlendshape {
    std::string name;
    std::vector<engine::Vector3> verts;    // position offsets
    std::vector<engine::Vector3> normals;  // normal offsets

    // One record (its name and both blocks), as laid out above.
    std::vector<uint8_t> Serialize() const;
};

struct AnimationBlendshapes {
    enum Group { face = 0, mouth = 1, lEye = 2, rEye = 3, eyelashes = 4, kGroups = 5 };
    // In file order: faceBS, mouthBS, lEyeBS, rEyeBS, eyelashesBS.
    std::array<std::vector<SerializedBlendshape>, kGroups> groups;

    std::vector<SerializedBlendshape>& faceBS() { return groups[face]; }
    std::vector<SerializedBlendshape>& mouthBS() { return groups[mouth]; }
    std::vector<SerializedBlendshape>& eyelashesBS() { return groups[eyelashes]; }

    std::vector<uint8_t> Serialize() const;
    // The whole file or nothing: counts and sizes not negative, every record at least its 12-byte
    // head and holding its name and blocks, the sizes within the bytes that remain, names valid
    // UTF-8 of at most 1 KiB, every float finite. A float block of B bytes gives B / 4 floats and
    // (B / 4) / 3 vectors; a trailing part vector is dropped.
    static std::optional<AnimationBlendshapes> Deserialize(std::span<const uint8_t> bytes,
                                                          std::string* error = nullptr);
};

}  // namespace Velmorant::Avatars
