#pragma once
// The shared assets of the face masks, made from the tracker's face model: the face shader, the
// texture-coordinate and blend-shape holders, the edge alpha masks, and the mask templates built
// on them.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/texture2d.h"
#include "engine/math/vector.h"

namespace FaceTracker {

struct MaskAssets {
    std::vector<engine::Vector2> uv;  // current layout, one per face-model vertex
    engine::Ref<engine::Mesh> blendShapeHolder;
    engine::Ref<engine::Texture2D> alphaMask;

    // Made once per engine run.
    static const MaskAssets& Get();
};

// Registers "Ostrel/FaceMask": the main texture times "_Color" with the layer textures "_FLayerTex",
// "_SLayerTex" and "_TLayerTex" laid over it by their alpha, its alpha limited by "_MaxAlpha".
void RegisterFaceMaskShader();

// UserLayers: the template of a user's mask, transparent under its layers, without the extras.
enum class MaskLook { FacePaint, Tiger, Silver, UserLayers };

// An inactive mask template: a face mesh with a painted texture, a nose anchor carrying a small
// object, and a mouth-open effect.
engine::GameObject& CreateFaceMaskTemplate(const std::string& name, MaskLook look);

}  // namespace FaceTracker
