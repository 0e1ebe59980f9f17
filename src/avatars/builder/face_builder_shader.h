#pragma once
// The editable face's shader "Avatars/FaceBuilder": the preset's diffuse blended towards the
// morph's by "_morphValue", tinted by "_ToneColor", the makeup colour laid over it by its alpha
// where "_HasMakeup" is set; lit like the standard shader, with the stored heads' highlight
// (face_highlight.h) as strong as the specular composer's value. "Avatars/FaceDiffuseComposer" draws
// the same colour unlit over a whole target, so a saved head looks as it was built; the other
// composers flatten the normal (with the morph blend), specular (× "_SpecularVal"), metallic and
// emissive (from the makeup, black without) and ambient occlusion (as it is).

namespace engine {
class Material;
class Texture2D;
}  // namespace engine

namespace Velmorant::Avatars {

inline constexpr const char* kFaceBuilderShader = "Avatars/FaceBuilder";

// Registers (or replaces) the face shader and the six composers.
void RegisterFaceBuilderShaders();

// The six baked textures of a saved head, in the order the save writes them.
enum class FaceBake { Diffuse, Normal, Metallic, AO, Specular, Emissive };
inline constexpr const char* kFaceBakeFiles[] = {"diffuse.png", "normal.png",   "metallic.png",
                                                 "ao.png",      "specular.png", "emissive.png"};
inline constexpr int kFaceBakeSide = 1024;

// The face material's layers flattened into one texture of that kind, 1024 x 1024 RGBA8; the caller
// owns it.
engine::Texture2D& BakeFaceTexture(FaceBake kind, const engine::Material& face);

}  // namespace Velmorant::Avatars
