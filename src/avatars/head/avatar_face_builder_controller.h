#pragma once
// On a head object: its skinned meshes by group (face, mouth, lower eyelids with the eyes,
// eyelashes), blendshape weights by name or index, the eye and face materials and the head's
// virtual bones. These are the members stored heads use.

#include <array>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/color.h"

namespace engine {
class Material;
class SkinnedMeshRenderer;
class Texture2D;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class VirtualBones;

class AvatarFaceBuilderController : public engine::Component {
public:
    // Scene settings.
    engine::Ref<engine::Transform> face;      // the object whose skinned meshes make the head
    engine::Ref<engine::Transform> headBone;  // for the accessories' virtual bones
    engine::Ref<engine::Material> simplifiedFaceMaterial;  // the stored heads' face material

    std::vector<engine::Ref<engine::SkinnedMeshRenderer>> smrs;  // depth first; the face first
    engine::Ref<engine::SkinnedMeshRenderer> faceSMR, mouth, lEye, rEye, eyelashes;
    engine::Ref<engine::Material> eyesMat;  // one copy for both eyes (owned)

    // Groups by lower-case object name, first match: "baseface" (its scale set back to 1),
    // "mouth", "l_low_eye", "r_low_eye", "eyelashes".
    void MapSMRs();
    // A copy of the left eye's material on both eyes.
    void InitMaterials();
    bool mapped() const { return mapped_; }

    // Every mesh that has the shape (the face left out with `skipFace`).
    void SetBSValues(std::string_view name, float value, bool skipFace = false);
    // The face's shape `index`, then the shapes of the same name on the other meshes; an index
    // past the face's shapes is ignored.
    void SetBSValues(int index, float value);
    // The weight on the first mesh that has the shape (name trimmed of blanks); 0 when none has.
    float GetBSValue(std::string_view name) const;
    void SetIrisColor(const engine::Color& color);
    // "_ToneColor" of the face's material.
    void SetSkinTone(const engine::Color& color);
    // A new copy of `simplifiedFaceMaterial` with the six textures (diffuse, normal, metallic,
    // specular, emissive, ambient occlusion) on the face; the caller owns the copy. Null without
    // a face or material.
    engine::Material* SetSimplifiedFaceMaterial(const std::array<engine::Texture2D*, 6>& textures);
    // The head object's VirtualBones, readied once for the face and head bone.
    VirtualBones* GetVirtualBones();

    void OnEnable() override;
    void OnDestroy() override;
    // A copy maps its own meshes and makes its own eye material when enabled.
    std::unique_ptr<engine::Component> Clone() const override;
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "AvatarFaceBuilderController"; }

private:
    bool mapped_ = false;
    engine::Ref<VirtualBones> vBones_;
};

}  // namespace Velmorant::Avatars
