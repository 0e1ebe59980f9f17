/*
 * Turns the joints of a loaded skeleton to stored orientations and binds its skinned meshes anew
 * in that pose. InitializeSkeletonJoints links table entries to the live objects by joint number,
 * and both applying and generating a table start from it. Applying takes the skin data off,
 * flattens the hierarchy, turns the joints one by one, restores the parents and then computes new
 * bindposes; that order matters. Start runs the whole path on a test model once its load has
 * finished.
 */
#include "avatars/body/orientation_map_generator.h"

#include <cmath>
#include <deque>
#include <vector>

#include "avatars/body/bone_tools.h"
#include "avatars/body/joint_table.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gltf/gltf_importer.h"

namespace Velmorant::Avatars {
namespace {

using engine::Transform;

// The entry's rotation, normalised; none when it is degenerate (too short or not finite).
std::optional<engine::Quaternion> Orientation(const BoneTransformData& entry) {
    const engine::Quaternion q = entry.orientation.ToQuaternion();
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    // One test covers all four components, as any NaN or infinity carries over into the length.
    // The zero orientation that GenerateOrientationData writes for a joint without reference ends
    // here too.
    if (!std::isfinite(length) || length < 1e-6f) return std::nullopt;
    return engine::Quaternion{q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

BonesOrientation TOOL_GLTFOrientationMapGenerator::InitializeSkeletonJoints(Transform& root,
                                                                           std::optional<BonesOrientation> given) {
    BonesOrientation table = given ? std::move(*given) : BonesOrientation{};
    // Joint numbers index this vector directly, so a shorter table is padded with empty entries
    // first.
    table.bones.resize(BonesOrientation::kEntries);
    std::deque<Transform*> queue{&root};
    while (!queue.empty()) {
        Transform* t = queue.front();
        queue.pop_front();
        for (Transform* child : t->children()) queue.push_back(child);
        const int number = JointIndices::Of(t->gameObject().name());
        if (number == JointIndices::Invalid) {
            engine::Log::Warning(t->gameObject().name() + " was not found.");
            continue;
        }
        auto& entry = table.bones[static_cast<size_t>(number)];
        // An existing entry keeps its stored orientation and difference; just the links are
        // replaced. If two objects share a joint name, the one visited later wins.
        if (!entry) entry.emplace();
        entry->transform = t;
        entry->parent = t->parent();
    }
    return table;
}

bool TOOL_GLTFOrientationMapGenerator::ApplyOrientationDataAndReskin(Transform* root, const BonesOrientation& given,
                                                                     engine::GameObject& model, bool applyDifferences) {
    if (root == nullptr) return false;
    // The links go into a copy, so the caller's table stays as it was.
    const BonesOrientation table = InitializeSkeletonJoints(*root, given);

    // What is taken off a renderer while the joints are turned, and put back at the end.
    struct Skin {
        engine::SkinnedMeshRenderer* renderer;
        std::vector<engine::BoneWeight> weights;
        engine::Ref<Transform> rootBone;
        Transform* parent;
    };
    const std::vector<engine::SkinnedMeshRenderer*> renderers = BoneTools::SkinnedMeshes(model.transform());
    std::vector<Skin> skins;
    for (engine::SkinnedMeshRenderer* renderer : renderers) {
        Skin skin{renderer, {}, renderer->rootBone, renderer->transform().parent()};
        if (engine::Mesh* mesh = renderer->sharedMesh.get()) {
            skin.weights = mesh->boneWeights();
            mesh->SetBoneWeights({});
            mesh->SetBindposes({});
        }
        renderer->rootBone = nullptr;
        skins.push_back(std::move(skin));
    }

    std::vector<std::pair<Transform*, Transform*>> joints;  // joint, remembered parent
    // The parents were recorded during the walk, before anything moves, and are the way back to
    // the original hierarchy.
    for (const auto& entry : table.bones)
        if (entry && entry->transform) joints.emplace_back(entry->transform.get(), entry->parent.get());

    engine::GameObject& holder = engine::GameObject::Create("ReorientHolder");
    // With the joints side by side under one holder, turning one no longer swings those that were
    // below it. The flag keeps the world pose during each change of parent.
    for (auto& [joint, parent] : joints) joint->SetParent(&holder.transform(), true);
    for (Skin& skin : skins) skin.renderer->transform().SetParent(&holder.transform(), true);

    for (const auto& entry : table.bones) {
        if (!entry || !entry->transform) continue;
        Transform& joint = *entry->transform;
        // Known joints have already moved to the holder, so these are objects whose names are not
        // in the joint table. They are detached to keep their world pose while the joint turns.
        // The list is a copy because SetParent changes the joint's children.
        const std::vector<Transform*> children = joint.children();
        for (Transform* child : children) child->SetParent(nullptr, true);
        if (applyDifferences) {
            // The difference is model minus reference, per axis: a joint at 30 degrees with a
            // reference of 10 has 20 stored, and 30 - 20 brings it to 10.
            joint.SetEulerAngles(joint.eulerAngles() - entry->difference.ToVector3());
        } else if (const auto orientation = Orientation(*entry)) {
            joint.SetRotation(*orientation);
        }
        for (Transform* child : children) child->SetParent(&joint, true);
    }

    // Joints and meshes must leave the holder before it is destroyed, or they would go with it.
    for (auto& [joint, parent] : joints) joint->SetParent(parent, true);
    for (Skin& skin : skins) skin.renderer->transform().SetParent(skin.parent, true);
    engine::Object::DestroyImmediate(&holder);

    for (Skin& skin : skins) {
        engine::SkinnedMeshRenderer& renderer = *skin.renderer;
        if (engine::Mesh* mesh = renderer.sharedMesh.get()) {
            mesh->SetBoneWeights(std::move(skin.weights));
            std::vector<engine::Matrix4x4> bindposes;
            const engine::Matrix4x4 meshToWorld = renderer.transform().localToWorldMatrix();
            // In the current pose a bone's local-to-world matrix times its bindpose gives
            // `meshToWorld`, so the vertices stay where the unskinned mesh puts them. A missing
            // bone still gets a matrix, because the bone weights refer to bones by index and later
            // entries must not shift.
            for (const auto& bone : renderer.bones)
                bindposes.push_back(bone ? bone->worldToLocalMatrix() * meshToWorld : engine::Matrix4x4::identity);
            mesh->SetBindposes(std::move(bindposes));
        }
        renderer.rootBone = skin.rootBone;
    }
    return true;
}

BonesOrientation TOOL_GLTFOrientationMapGenerator::GenerateOrientationData(Transform& modelRoot) const {
    BonesOrientation reference;
    if (originalRoot) reference = InitializeSkeletonJoints(*originalRoot, std::nullopt);
    BonesOrientation target = InitializeSkeletonJoints(modelRoot, std::nullopt);
    for (size_t i = 0; i < target.bones.size(); ++i) {
        auto& entry = target.bones[i];
        if (!entry) continue;
        // A joint without a counterpart keeps these zeros, which leave it as it is in either mode:
        // nothing is subtracted, or the rotation is too short to be used.
        entry->difference = {0, 0, 0};
        entry->orientation = {0, 0, 0, 0};
        const auto& ref = reference.bones[i];
        if (ref && ref->transform && entry->transform) {
            entry->difference = Backend::Object3d::SerializedVector(entry->transform->eulerAngles() -
                                                                    ref->transform->eulerAngles());
            // The reference's world rotation is stored, not the model's own; it is the target that
            // SetRotation later applies.
            entry->orientation = Backend::Object3d::SerializedVector4(ref->transform->rotation());
        }
    }
    return target;
}

void TOOL_GLTFOrientationMapGenerator::Start() {
    if (!testModelFolder) return;
    std::error_code ec;
    std::optional<std::filesystem::path> model;
    // With the error code, a folder that cannot be opened gives an empty iteration and ends in the
    // warning below. Directory order is unspecified, so "first" is not necessarily by name.
    for (const auto& file : std::filesystem::directory_iterator(*testModelFolder, ec)) {
        if (Backend::Object3DLoadingTool::IsGltfModel(file.path())) {
            model = file.path();
            break;
        }
    }
    if (!model) {
        engine::Log::Warning("Orientation test: no glTF or GLB model in " + testModelFolder->string());
        return;
    }
    // The callback runs when the load is done and the component may be gone by then, so it holds a
    // Ref and tests it before use.
    Backend::Object3DLoadingTool::Instance()->LoadModelAsync(*model, [self = engine::Ref<TOOL_GLTFOrientationMapGenerator>(this)](
                                                                const engine::GltfImport& import) {
        if (!self || !import.ok()) return;
        std::string error;
        const auto table =
            BonesOrientation::LoadOrientations(engine::Paths::streamingAssetsPath() / kOrientationTableFile, &error);
        if (!table) {
            // An empty error text means the load reported no failure but still gave no table.
            engine::Log::Error(error.empty() ? "Orientation test: the table holds no orientations" : error);
            return;
        }
        engine::GameObject& root = *import.root();
        // Without an object named "root" the lookup gives null, and `testApplied` becomes false.
        self->testApplied = ApplyOrientationDataAndReskin(BoneTools::FindNamedIgnoringCase(root.transform(), "root"),
                                                          *table, root, false);
    });
}

}  // namespace Velmorant::Avatars
