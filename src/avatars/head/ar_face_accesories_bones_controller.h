#pragma once
// On a hair style or morph accessory: ties its bones, one per bone-map entry, to points of a
// head's face (moved there by the head's VirtualBones every frame) and owns its tint material.

#include <vector>

#include "avatars/formats/head_streams.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

// One tied point of the face.
struct BoneEntityVirtual {
    engine::Vector3 pos;  // world position
    int32_t vertex = 0;
    bool valid = true;  // false when the vertex lies past the face mesh: its bone stays put
};

class ARFaceAccesoriesBonesController : public engine::Component {
public:
    // Scene settings.
    engine::Ref<engine::Transform> rootBone;  // the own object when not set
    bool MaterialByMesh = false;              // a material copy per mesh instead of one shared copy

    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> smr;
    std::vector<engine::Ref<engine::Transform>> accBones;  // per map entry; null where none matched
    bool loaded = false;
    engine::Ref<engine::Material> cMat;  // the shared copy (owned)
    bool isMirrored = false;

    void Init(const AccBoneMapping& map, bool mirrored);
    // Puts bone i on point i turned by `rotation` (and 180 degrees about its own up when
    // mirrored); nothing before Init.
    void UpdateBones(const std::vector<BoneEntityVirtual>& points, const engine::Quaternion& rotation);
    // The shared copy's colour; a follower with a copy per mesh keeps its colours.
    void SetColor(const engine::Color& color);

    void OnDestroy() override;
    // A copy owns no material until its own Init.
    std::unique_ptr<engine::Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "ARFaceAccesoriesBonesController"; }

private:
    void PrepareMaterial();
    void LoadMapping(const AccBoneMapping& map);
    std::vector<engine::Ref<engine::Material>> meshMaterials_;  // per-mesh copies (owned)
};

}  // namespace Velmorant::Avatars
