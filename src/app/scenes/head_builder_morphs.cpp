/*
 * Replaces the given table with the head's morph table and appends one accessory entry for each
 * morph name, in the order of the names. Cyborg gets a headset put together from primitive meshes;
 * the other names get a null entry.
 */
#include "app/scenes/head_builder_morphs.h"

#include <string>

#include "app/scenes/head_shapes.h"

#include "avatars/builder/face_morphs.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/renderer.h"

namespace app::scenes {
namespace {
using engine::GameObject;

// Mesh and material are assigned as shared, so the headset's parts use one material and a colour
// change on it reaches them all.
void Piece(GameObject& parent, const char* name, engine::Mesh& mesh, engine::Material& material,
           engine::Vector3 position, engine::Vector3 scale) {
    auto& go = GameObject::Create(name, &parent.transform());
    go.transform().SetLocalPosition(position);
    go.transform().SetLocalScale(scale);
    go.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
    go.AddComponent<engine::MeshRenderer>().SetSharedMaterial(&material);
}

// A band over the crown and a cup over each ear, sized to the builder's head.
GameObject& Headset(GameObject& templates) {
    auto& headset = GameObject::Create("CyborgHeadset", &templates.transform());
    auto& metal = engine::AssetStore::Create<engine::Material>("Standard");
    metal.SetColor("_Color", {0.55f, 0.6f, 0.68f, 1});
    Piece(headset, "Band", engine::Primitives::Cube(), metal, {0, 0.1f, -0.02f}, {0.19f, 0.012f, 0.03f});
    // Side -1 puts CupRight at x = -0.085 and side 1 puts CupLeft at x = 0.085.
    for (float side : {-1.0f, 1.0f})
        Piece(headset, side < 0 ? "CupRight" : "CupLeft", engine::Primitives::Sphere(12, 8), metal,
              {0.085f * side, 0.01f, -0.03f}, {0.03f, 0.055f, 0.055f});
    headset.transform().SetLocalPosition({0, 1.68f, 0});  // the face's centre above the head's root
    headset.SetActive(false);
    return headset;
}
}  // namespace

void FillHeadBuilderMorphs(Velmorant::Avatars::MorphTable& table, GameObject& templates) {
    table = HeadMorphTable();
    // The null entries keep the positions aligned: the accessory of the third name is the third
    // one appended.
    for (const std::string& name : table.morphNmaes)
        table.MorphAccessories.emplace_back(name == "Cyborg" ? &Headset(templates) : nullptr);
}

}  // namespace app::scenes
