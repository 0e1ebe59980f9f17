#pragma once
// Authoring: the accessory bone map of a reference accessory skeleton on the reference face, each
// bone tied to the face vertex nearest to it.

#include <filesystem>
#include <string>

#include "avatars/formats/head_streams.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class TOOL_BoneMapGenerator : public engine::Component {
public:
    // Scene settings.
    engine::Ref<engine::SkinnedMeshRenderer> smr;  // the face
    engine::Ref<engine::Transform> rootBone;       // the accessory skeleton
    std::string mapName = "AccBoneMappingv1";
    std::filesystem::path outputFolder;  // the streaming assets' HeadModelOffsets when empty

    // For every object under `rootBone` (active, depth first, itself excluded), the face vertex
    // nearest to it in world space (the first of equal distances; 0 when none is nearer than 1000).
    AccBoneMapping MakeMap() const;
    // Writes MakeMap to <outputFolder>/<mapName>.abmap, replacing it; false with `error` set.
    bool WriteMap(std::string* error = nullptr) const;

    void Start() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TOOL_BoneMapGenerator>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "TOOL_BoneMapGenerator"; }
};

}  // namespace Velmorant::Avatars
