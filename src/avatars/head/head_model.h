#pragma once
// The reference head, built in code: bones Root > Spine3 > Neck > Head > LeftEye, RightEye (the
// head bone 1.6 m up, the face towards +Z) and the skinned parts "BaseFace" (skull, face and
// neck), "Mouth", "L_low_eye", "R_low_eye" and "Eyelashes". The application's head carries the
// face options and the neck and alien morphs; the recorded and corrective shapes come from the
// offsets files, which the authoring variants export.

#include <string>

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

// A new, active head object named `name` at the origin; materials from the head shaders.
engine::GameObject& BuildHeadModel(const std::string& name, HeadModelShapes shapes = HeadModelShapes::application);

// The stand-alone head that stored heads are put back together on (copied per head): the model,
// inactive, with its face builder (the face material as the simplified face) and VirtualBones.
engine::GameObject& BuildHeadTemplate(const std::string& name = "HeadTemplate");

}  // namespace Velmorant::Avatars
