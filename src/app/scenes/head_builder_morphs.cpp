#include "app/scenes/head_builder_morphs.h"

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

struct MorphRow {
    const char* name;
    const char* face;
    const char* eyes;
    const char* eyelashes;
    bool headset;
};

constexpr MorphRow kMorphs[] = {
    {"Alien", "morph_alien", "morph_alien_eyes", "morph_alien_eyelashes", false},
    {"Elf", "morph_elf", "", "", false},
    {"Orc", "morph_orc", "", "", false},
    {"Goblin", "morph_goblin", "morph_goblin_eyes", "", false},
    {"Cyborg", "morph_cyborg", "", "", true},
    {"Vampire", "morph_vampire", "morph_vampire_eyes", "", false},
    {"Zombie", "morph_zombie", "morph_zombie_eyes", "morph_zombie_eyelashes", false},
    {"Baby", "morph_baby", "morph_baby_eyes", "morph_baby_eyelashes", false},
    {"Elder", "morph_elder", "", "morph_elder_eyelashes", false},
};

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
    for (float side : {-1.0f, 1.0f})
        Piece(headset, side < 0 ? "CupRight" : "CupLeft", engine::Primitives::Sphere(12, 8), metal,
              {0.085f * side, 0.01f, -0.03f}, {0.03f, 0.055f, 0.055f});
    headset.SetActive(false);
    return headset;
}
}  // namespace

void FillHeadBuilderMorphs(Velmorant::Avatars::MorphTable& table, GameObject& templates) {
    table = {};
    for (const MorphRow& row : kMorphs) {
        table.morphNmaes.emplace_back(row.name);
        table.morphBS.emplace_back(row.face);
        table.morphBSEyes.emplace_back(row.eyes);
        table.morphBSEyelashes.emplace_back(row.eyelashes);
        table.MorphAccessories.emplace_back(row.headset ? &Headset(templates) : nullptr);
    }
}

}  // namespace app::scenes
