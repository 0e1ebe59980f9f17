#pragma once
// The faces' specular highlight, shared by the builder's face and the stored heads' so a saved
// head shines as it did while built: Blinn-Phong over the context's directional lights, seen from
// its camera, scaled by the specular map's strength (0 to 1). Added to the lit colour.

namespace engine {
struct ShadingContext;
struct Vector3;
}  // namespace engine

namespace Velmorant::Avatars {

// `normal` unit length, in world space like `worldPosition`. 0 without strength.
float FaceHighlight(const engine::Vector3& normal, const engine::Vector3& worldPosition,
                    const engine::ShadingContext& context, float strength);

}  // namespace Velmorant::Avatars
