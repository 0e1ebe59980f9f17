#pragma once
// A stored head (Avatars/Heads/ID/object: six face textures and "head.vlhcfg") put back together
// on a copy of the head template: the stored weights frozen into baked meshes, the animation and
// morph blendshapes added, the eyes refitted, the textures on the face, and the head held on a
// body's neck by parent constraints.

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "avatars/formats/head_streams.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Material;
class Mesh;
class Texture2D;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class AvatarBody;
class AvatarFaceBuilderController;
class FaceAnimationLoader;
class VirtualBones;
struct BodyOptions;

class AvatarHead : public engine::Component {
public:
    // The face textures' file names, in slot order.
    static constexpr std::array<const char*, 6> kTextureFiles = {"diffuse.png",  "normal.png",   "metallic.png",
                                                                 "specular.png", "emissive.png", "ao.png"};
    static constexpr int kMaxTextureSide = 4096;

    bool mapped = false;
    engine::Ref<engine::Transform> root, head, neck, spine, leftEye, rightEye;
    std::array<engine::Ref<engine::Texture2D>, 6> headTextures;  // owned
    std::vector<engine::Ref<engine::Mesh>> meshes;              // baked, owned
    engine::Ref<FaceAnimationLoader> faceAnimationLoader;

    // The bones under "root"; without it the head stays unmapped.
    void MapHead();
    // Loads the head stored in `folder`, shaped for the body's options when given. None, with
    // `error` set, when the configuration or a texture cannot be read.
    std::optional<AvatarHeadConfig> LoadHead(const std::filesystem::path& folder, const BodyOptions* bodyData,
                                             std::string* error = nullptr);
    // The six textures of the folder on the face (decoded at most kMaxTextureSide on a side);
    // false, with the old ones gone, when one does not decode.
    bool LoadTextures(const std::filesystem::path& folder, std::string* error = nullptr);
    void BakeFace(AvatarHeadConfig& config);
    // Puts each eye bone at the centre of its eye mesh (rebinding there), then 0.002 forward.
    void ReskinEyes();
    void RecolorEyes(const std::string& text);
    // Puts the head on the body's neck and holds it there; false, and `done` not called, when the
    // head has no "root" or the body no head bone.
    bool AttachToBody(AvatarBody& body, const std::function<void()>& done = nullptr);
    void ClearTextures();
    // Frees the textures, face material, baked meshes and every hair and accessory.
    void DestroyHead();
    void ResetPose() {}

    AvatarFaceBuilderController* faceBuilderController();
    VirtualBones* vBones();

    void OnDestroy() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<AvatarHead>(); }
    std::string typeName() const override { return "AvatarHead"; }

private:
    engine::Ref<engine::Material> faceMaterial_;  // the simplified face copy, owned
};

}  // namespace Velmorant::Avatars
