/*
 * Gives one renderer a second, faded set of materials and swaps its material list between that set
 * and its own. A controller is filled once, by the tree walk or a direct call, then switched back
 * and forth, and finally cleared, after which switching does nothing. The own materials are never
 * altered, only referenced.
 */
#include "facetracking/document/obj_materials_controll.h"

#include "engine/core/asset.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace MaskBuilder {

bool objMaterialsControll::GenerateTMats(const engine::Shader* shader, engine::GameObject& part) {
    if (setuped) return false;
    objPart = &part;
    transShader = shader;
    setuped = true;
    // The set-up mark is already on here, so a part without a renderer also turns down a second
    // call.
    engine::Renderer* renderer = part.GetComponent<engine::MeshRenderer>();
    if (!renderer) renderer = part.GetComponent<engine::SkinnedMeshRenderer>();
    if (!renderer) return false;
    r = renderer;
    defaultMats = renderer->sharedMaterials;
    transparentMats = ConvertMats(defaultMats);
    return true;
}

std::vector<engine::Ref<engine::Material>> objMaterialsControll::ConvertMats(
    const std::vector<engine::Ref<engine::Material>>& materials) const {
    std::vector<engine::Ref<engine::Material>> copies;
    for (const auto& m : materials) {
        if (!m) {
            // An empty slot stays empty, so copies and originals keep the same indices.
            copies.emplace_back();
            continue;
        }
        auto& copy = engine::AssetStore::Create<engine::Material>(*m);
        copy.SetShader(transShader);
        engine::Color c = m->color();
        // An alpha of 0.5 becomes 0.1.
        c.a *= kSeeThroughAlpha;
        copy.SetColor(c);
        copies.emplace_back(&copy);
    }
    return copies;
}

void objMaterialsControll::SwitchMats(bool toDefault) {
    auto* renderer = r.get();
    if (!renderer || defaultMats.empty() || transparentMats.empty()) return;
    renderer->sharedMaterials = toDefault ? defaultMats : transparentMats;
}

void objMaterialsControll::ClearMats() {
    // The renderer must let go of the copies before they are destroyed.
    SwitchMats(true);
    for (auto& m : transparentMats)
        if (auto* material = m.get()) engine::Object::Destroy(material);
    transparentMats.clear();
}

std::vector<objMaterialsControll> MaterialControllersUnder(engine::GameObject& root, const engine::Shader* shader) {
    std::vector<objMaterialsControll> controllers;
    auto visit = [&](auto& self, engine::GameObject& go) -> void {
        // An inactive object ends the walk for its whole subtree, active children included.
        if (!go.activeSelf()) return;
        objMaterialsControll c;
        if (c.GenerateTMats(shader, go)) controllers.push_back(std::move(c));
        for (engine::Transform* child : go.transform().children()) self(self, child->gameObject());
    };
    visit(visit, root);
    return controllers;
}

}  // namespace MaskBuilder
