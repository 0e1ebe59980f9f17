#pragma once
// Straightening a body's skeleton: every known joint is turned to the reference skeleton's world
// orientation (or by the stored Euler difference), keeping its position, and the skin is rebound
// in that pose so the mesh does not move. Also the authoring step that makes the table.

#include <filesystem>
#include <optional>

#include "avatars/formats/bones_orientation.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Velmorant::Avatars {

class TOOL_GLTFOrientationMapGenerator : public engine::Component {
public:
    // Walks `root` and everything below it breadth first (inactive objects included) into the
    // table (a new one of 113 empty entries when none), linking each known joint and its parent;
    // a name outside the joint table logs "<name> was not found.".
    static BonesOrientation InitializeSkeletonJoints(engine::Transform& root, std::optional<BonesOrientation> table);

    // Re-orients the skeleton under `root` by the table and rebinds the skinned meshes of `model`
    // in the new pose. Entries whose rotation is not finite or shorter than 1e-6 leave their joint
    // as it is; others are normalised. False, changing nothing, without a root.
    static bool ApplyOrientationDataAndReskin(engine::Transform* root, const BonesOrientation& table,
                                              engine::GameObject& model, bool applyDifferences);

    // A table for the model whose root joint is given, against `originalRoot`.
    BonesOrientation GenerateOrientationData(engine::Transform& modelRoot) const;

    // Authoring settings: the reference skeleton's root joint, and the folder whose first glTF or
    // GLB model the start test loads (none: no test).
    engine::Ref<engine::Transform> originalRoot;
    std::optional<std::filesystem::path> testModelFolder;
    // Whether the start test's model was loaded and re-oriented.
    bool testApplied = false;

    void Start() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TOOL_GLTFOrientationMapGenerator>(); }
    std::string typeName() const override { return "TOOL_GLTFOrientationMapGenerator"; }
};

// The table name in the streaming assets and the persistent data folder.
inline constexpr const char* kOrientationTableFile = "gltfFix.vlbo";

}  // namespace Velmorant::Avatars
