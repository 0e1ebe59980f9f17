#pragma once
// The main-thread half of an import: turns ModelData into assets and scene objects.

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gltf/gltf_model.h"

namespace engine::gltf {

struct BuiltModel {
    Ref<GameObject> root;
    std::vector<Ref<AnimationClip>> clips;
    std::vector<Ref<Asset>> assets;
};

// Consumes the data (its arrays are moved into the meshes). Main thread only. `out` holds what was
// made so far should building be cut short by an exception. Morph targets become blend-shape
// frames of weight `morphFrameWeight`; renderer and animated weights are glTF weights times it.
void BuildModel(ModelData&& data, const std::string& rootName, bool legacyClips, float morphFrameWeight,
                BuiltModel& out);

}  // namespace engine::gltf
