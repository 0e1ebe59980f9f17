#pragma once
// One renderer of an object layer with its own materials and see-through copies of them, so that
// the other object layers fade while one layer is edited.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"

namespace MaskBuilder {

struct objMaterialsControll {
    static constexpr const char* kSeeThroughShader = "Ostrel/SeeThrough";
    static constexpr float kSeeThroughAlpha = 0.2f;

    engine::Ref<engine::GameObject> objPart;
    engine::Ref<engine::Renderer> r;
    std::vector<engine::Ref<engine::Material>> defaultMats, transparentMats;
    const engine::Shader* transShader = nullptr;
    bool setuped = false;

    // False when already set up or when the part has no mesh renderer (plain or skinned).
    bool GenerateTMats(const engine::Shader* shader, engine::GameObject& part);
    // A copy of each material with the see-through shader and a fifth of its colour's alpha.
    std::vector<engine::Ref<engine::Material>> ConvertMats(const std::vector<engine::Ref<engine::Material>>& materials) const;
    // The renderer gets its own materials (true) or the see-through copies (false).
    void SwitchMats(bool toDefault);
    // Destroys the see-through copies; the renderer keeps (and gets back) its own materials.
    void ClearMats();
};

// A controller for each active object from `root` down that has a renderer, set up with `shader`.
std::vector<objMaterialsControll> MaterialControllersUnder(engine::GameObject& root, const engine::Shader* shader);

}  // namespace MaskBuilder
