#pragma once
// The reference head, built in code: bones Root > Spine3 > Neck > Head > LeftEye, RightEye (the
// head bone 1.6 m up, the face towards +Z) and the skinned parts "BaseFace" (skull, face and
// neck), "Mouth", "L_low_eye", "R_low_eye" and "Eyelashes". It is the one head of the application:
// the composer's stand-alone head and the head builder's editable head. The application's head
// carries the face options and the neck and alien morphs; the recorded and corrective shapes come
// from the offsets files, which the authoring variants export.

#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Velmorant::Avatars {

enum class HeadModelShapes {
    application,  // face options, "neck_small", "shape_neck_no_neck", "morph_alien"
    recorded,     // as application, plus the recorded face shapes named "arkit_<track>"
    correctives,  // only the alien morph's correctives ("morph_alien_<track>")
};

// Shader names of the head's materials.
inline constexpr const char* kSimplifiedFaceShader = "Avatars/SimplifiedFace";
inline constexpr const char* kEyeShader = "Avatars/Eye";

// Registers the simplified face shader (six textures "_Diffuse", "_Normal", "_Metallic",
// "_Specular", "_Emissive", "_AO") and the eye shader ("_IrisColor"); once.
void RegisterHeadShaders();

// The shapes a head can be built with beyond the model's own: on "BaseFace" the face options and
// morphs (`face`), on both eyes the morphs' eye shapes (`eyes`), on "Eyelashes" their lash shapes.
struct HeadShapeLists {
    std::vector<std::string> face, eyes, eyelashes;
};

// A new, active head object named `name` at the origin; materials from the head shaders. On
// "BaseFace", `extra.face` comes first, in that order: stored heads give their weights by shape
// index, so every head built with the same list takes the same weights. Names without a shape of
// their own get one made from the name; the eyes' and lashes' grow or shrink about the eyes.
engine::GameObject& BuildHeadModel(const std::string& name, HeadModelShapes shapes = HeadModelShapes::application,
                                   const HeadShapeLists& extra = {});

// The stand-alone head that stored heads are put back together on (copied per head): the model,
// inactive, with its face builder (the face material as the simplified face) and VirtualBones.
engine::GameObject& BuildHeadTemplate(const std::string& name = "HeadTemplate", const HeadShapeLists& extra = {});

// A morph accessory made to fit the reference head, inactive: two pointed ears, each skinned to a
// side bone of the shipped hair bone map ("Bone.1.2", "Bone.4.2"), authored for a mirrored follower
// (turned half about their up axis when they follow the face).
engine::GameObject& BuildEarsAccessoryTemplate(const std::string& name = "EarsAccessory");

}  // namespace Velmorant::Avatars
