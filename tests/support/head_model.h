#pragma once
// Pieces of the deformable-head tests: three-vertex part meshes and the streaming assets folder
// with an empty "HeadModelOffsets" for the deformation sets.

#include <filesystem>
#include <string>

#include "engine/core/asset.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "support/engine_fixture.h"

namespace testing_support {

inline engine::Mesh& TriangleMesh(const std::string& name) {
    auto& mesh = engine::AssetStore::Create<engine::Mesh>(name);
    mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    mesh.SetUV({{0, 0}, {1, 0}, {0, 1}});
    mesh.SetTriangles({0, 1, 2});
    return mesh;
}

class HeadModelTest : public EngineTest {
protected:
    HeadModelTest() { std::filesystem::create_directories(offsetsFolder()); }

    std::filesystem::path offsetsFolder() const { return engine::Paths::streamingAssetsPath() / "HeadModelOffsets"; }
};

}  // namespace testing_support
