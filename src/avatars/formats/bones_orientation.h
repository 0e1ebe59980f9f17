#pragma once
// The skeleton orientation table ("gltfFix.vlbo"): per joint number (0..112), the reference
// joint's world rotation and the Euler difference to it. Scene links are filled by walking a
// skeleton and never written.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/data/nrbf/nrbf_schema.h"
#include "engine/core/object.h"

namespace engine {
class Transform;
}

namespace Velmorant::Avatars {

struct BoneTransformData {
    Backend::Object3d::SerializedVector difference;    // Euler degrees, model minus reference
    Backend::Object3d::SerializedVector4 orientation;  // reference world rotation
    engine::Ref<engine::Transform> transform;          // scene link: the joint
    engine::Ref<engine::Transform> parent;             // scene link: its parent when walked
};

struct BonesOrientation {
    static constexpr int kEntries = 113;
    std::vector<std::optional<BoneTransformData>> bones = std::vector<std::optional<BoneTransformData>>(kEntries);

    bool empty() const;

    // The table of the file; none with `error` empty when the stream's root is another known
    // class, with `error` set when the file is missing or not a valid stream. Extra entries are
    // ignored, missing ones read as none.
    static std::optional<BonesOrientation> LoadOrientations(const std::filesystem::path& path, std::string* error = nullptr);
    static BonesOrientation FromStream(const engine::nrbf::Object& root);
    // The stream's value tree (scene links are not written).
    std::shared_ptr<const engine::nrbf::Object> ToStream() const;
    // Writes atomically, replacing a file there.
    bool SaveOrientations(const std::filesystem::path& path, std::string* error = nullptr) const;
};

}  // namespace Velmorant::Avatars
