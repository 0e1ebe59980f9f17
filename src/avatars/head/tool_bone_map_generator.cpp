/*
 * Bakes the face as it is currently deformed, brings its vertices to world space and walks the
 * accessory skeleton, pairing the name of each visited bone with the index of the closest vertex.
 * WriteMap encodes the result as a file, and Start runs that once, logging a failure. Both
 * references must be set first, since without either the map comes out empty.
 */
#include "avatars/head/tool_bone_map_generator.h"

#include <functional>

#include "avatars/formats/avatar_streams.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"

namespace Velmorant::Avatars {

AccBoneMapping TOOL_BoneMapGenerator::MakeMap() const {
    AccBoneMapping map;
    if (!smr || !rootBone) return map;
    engine::Mesh& baked = engine::AssetStore::Create<engine::Mesh>("BoneMapFace");
    smr->BakeMesh(baked, false);
    std::vector<engine::Vector3> world;
    world.reserve(baked.vertices().size());
    for (const auto& v : baked.vertices()) world.push_back(smr->transform().TransformPoint(v));
    engine::Object::DestroyImmediate(&baked);
    int objects = 0;
    const std::function<void(engine::Transform&, bool)> visit = [&](engine::Transform& t, bool self) {
        // An inactive object ends its whole branch, because the return comes before the loop over
        // its children.
        if (!t.gameObject().activeSelf()) return;
        ++objects;
        if (!self) {
            int32_t best = 0;
            float bestDistance = 1000;
            for (size_t i = 0; i < world.size(); ++i) {
                const float d = (world[i] - t.position()).magnitude();
                // The strict comparison keeps the earliest vertex on a tie: distances 0.03, 0.01
                // and 0.01 pick vertex 1.
                if (d < bestDistance) {
                    bestDistance = d;
                    best = static_cast<int32_t>(i);
                }
            }
            map.mapping.push_back({best, t.gameObject().name()});
        }
        for (int c = 0; c < t.childCount(); ++c) visit(*t.GetChild(c), false);
    };
    visit(*rootBone, true);
    // The count includes the root, which gets no entry, so a root with four active bones logs 5
    // objects.
    engine::Log::Info("Bone map: " + std::to_string(objects) + " objects under " + rootBone->gameObject().name());
    return map;
}

bool TOOL_BoneMapGenerator::WriteMap(std::string* error) const {
    const std::filesystem::path folder =
        outputFolder.empty() ? engine::Paths::streamingAssetsPath() / "HeadModelOffsets" : outputFolder;
    return engine::files::CreateFolders(folder, error) &&
           WriteAvatarStream(folder / (mapName + ".abmap"), *ToStream(MakeMap()), error);
}

void TOOL_BoneMapGenerator::Start() {
    std::string error;
    if (!WriteMap(&error)) engine::Log::Error("Bone map " + mapName + ": " + error);
}

void TOOL_BoneMapGenerator::Remap(const engine::CloneMap& map) {
    map.Remap(smr);
    map.Remap(rootBone);
}

}  // namespace Velmorant::Avatars
