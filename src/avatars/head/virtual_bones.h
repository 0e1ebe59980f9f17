#pragma once
// On a head: ties hair and accessory bones to face vertices through the bone map
// ("AccBoneMappingv1.abmap" of the package's HeadModelOffsets). Every frame after animation,
// while a follower is registered, the face's deformed vertices give the tied points, and each
// follower's bones are put there, turned as the head bone has turned since InitForFace.

#include <optional>
#include <string>
#include <vector>

#include "avatars/formats/head_streams.h"
#include "avatars/head/ar_face_accesories_bones_controller.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/quaternion.h"

namespace engine {
class Mesh;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class VirtualBones : public engine::Component {
public:
    std::string accMapName = "AccBoneMappingv1";
    std::optional<AccBoneMapping> accBoneMapping;
    std::vector<BoneEntityVirtual> virtualBones;
    engine::Ref<engine::SkinnedMeshRenderer> faceSkinnedMesh;
    engine::Ref<engine::Transform> headBoneT;
    engine::Quaternion originalHeadRotation = engine::Quaternion::identity;
    std::vector<engine::Ref<ARFaceAccesoriesBonesController>> spawnedAcc;       // hair styles
    std::vector<engine::Ref<ARFaceAccesoriesBonesController>> spawnedMorphAcc;  // morph accessories

    // Reads the map through its working copy in the persistent data folder (copied when missing,
    // and again when it does not decode). False when no working copy could be made.
    bool LoadBoneMapping();
    const std::optional<AccBoneMapping>& GetMapping() const { return accBoneMapping; }
    // Remembers the face and head bone and the head's rotation now; makes the tied points.
    void InitForFace(engine::SkinnedMeshRenderer* face, engine::Transform* headBone);

    void AddHair(ARFaceAccesoriesBonesController& follower) { spawnedAcc.emplace_back(&follower); }
    void AddMorphAccessorie(ARFaceAccesoriesBonesController& follower) { spawnedMorphAcc.emplace_back(&follower); }
    ARFaceAccesoriesBonesController* GetAttachedHair(int index) const;
    // Destroys every hair follower's object and the textures under it.
    void DestroyAllHair();
    void DestroyAllMorphAccessories();

    // Tied points from the face's current shape; the bake count says how often that ran.
    void UpdateVirtualBones();
    int bakes() const { return bakes_; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "VirtualBones"; }

private:
    bool InitVirtualBones();
    engine::Ref<engine::Mesh> baked_;  // reused every frame
    int bakes_ = 0;
    bool reportedOutOfRange_ = false;
};

}  // namespace Velmorant::Avatars
