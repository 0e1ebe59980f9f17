/*
 * Builds a set of blend shapes for a target head rig and writes it as one JSON file. Generate
 * checks the inputs, fills faceBS by comparing the target's parts with the base rig's, by copying
 * the target's own blend shapes, or both, and writes only after that has succeeded. Both builders
 * append to the same per-part lists. BSFromStatic reports its failure through Fail, so its callers
 * just pass the result up and stop.
 */
#include "tools/authoring/difference_generator.h"

#include "backend/store/store_names.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"
#include "engine/data/paths.h"
#include "engine/gfx/mesh.h"

using FaceTracker::FaceBlendshapes;
using FaceTracker::kPartSuffixes;
using FaceTracker::VelmorantBledshape;

namespace {

// The order the static shapes are built in: face, left bottom / top lash, right bottom / top lash,
// mouth, top and bottom teeth, left and right eye.
constexpr int kStaticOrder[FaceBlendshapes::kParts] = {0, 4, 3, 6, 5, 7, 8, 9, 1, 2};

// Drops the suffix's first character so that the part can be named alone in messages.
std::string PartName(int part) { return std::string(kPartSuffixes[part] + 1); }

engine::Vector3 Xyz(const engine::Vector4& v) { return {v.x, v.y, v.z}; }

// `values` of the vertex count, or zeros when the frame holds none.
std::vector<engine::Vector3> OrZeros(std::vector<engine::Vector3> values, size_t count) {
    // A frame may come without normals or tangents; zeros mean no change and keep each list as
    // long as the vertex list.
    if (values.size() != count) values.assign(count, engine::Vector3());
    return values;
}

}  // namespace

void DiffereceGenerator::Generate() {
    // A finished or failed run is not repeated, which would append every shape to faceBS a second
    // time.
    if (done()) return;
    // The name becomes a file name, so it must be one that PlainName leaves unchanged.
    if (!Backend::StoreNames::PlainName(ResultName) || *Backend::StoreNames::PlainName(ResultName) != ResultName)
        return Fail("Not a deformation set name: \"" + ResultName + "\"");
    // A pure transfer reads the target alone, so it is the one mode that can do without a base
    // rig.
    if (!fdcOriginal && gType != GeneratorType::BS_Transfer) return Fail("No base rig");
    if (!fdcTarget) return Fail("No target rig");
    // A set already supplied is kept with its preset name, and the new shapes are added to it.
    if (!faceBS) {
        faceBS.emplace();
        faceBS->presetName = ResultName;
    }
    switch (gType) {
        case GeneratorType::BS_From_Static:
            if (!GenerateBSSytemFromStatic()) return;
            break;
        case GeneratorType::BS_Transfer:
            TransferBSs();
            break;
        case GeneratorType::BS_Static_and_Transfer:
            // Static shapes go in first, so in each part's list they come before the transferred
            // ones.
            if (!GenerateBSSytemFromStatic()) return;
            TransferBSs();
            break;
        default:
            return Finish();
    }
    const std::filesystem::path folder =
        outFolder.empty() ? engine::Paths::streamingAssetsPath() / "HeadModelOffsets" : outFolder;
    const std::filesystem::path path = folder / (ResultName + ".hmdiff");
    std::string error;
    // The folder must exist before the write; if creating it fails, the write isn't tried and
    // error holds the first reason.
    if (!engine::files::CreateFolders(folder, &error) ||
        !engine::files::WriteFileAtomic(path, engine::json::ToJson(*faceBS), &error))
        return Fail("Cannot write " + path.string() + ": " + error);
    engine::Log::Info(path.string());
    Wrote(path);
    Finish();
}

bool DiffereceGenerator::GenerateBSSytemFromStatic() {
    for (int part : kStaticOrder) {
        engine::SkinnedMeshRenderer* base = fdcOriginal->PartRenderer(part).get();
        engine::SkinnedMeshRenderer* target = fdcTarget->PartRenderer(part).get();
        // A part missing from either rig is passed over, not treated as a failure, and its
        // variants are passed over with it.
        if (!base || !base->sharedMesh || !target || !target->sharedMesh) continue;
        auto& list = faceBS->Part(part);
        const std::string stem = ResultName + kPartSuffixes[part];
        auto shape = BSFromStatic(stem, part, *base, *target);
        if (!shape) return false;
        list.push_back(std::move(*shape));
        // Each variant is compared with the base part, not with the target's main part. For a
        // BSname of "smile" the shape's name ends in "_smile", or in "_override_smile" when the
        // variant overrides.
        for (const auto& variant : fdcTarget->PartVariants(part)) {
            if (!variant.smr || !variant.smr->sharedMesh) continue;
            // The overrider links a shape by "_override_" and the name of the shape it overrides.
            const std::string name = stem + (variant.isOverider ? "_override_" : "_") + variant.BSname;
            auto variantShape = BSFromStatic(name, part, *base, *variant.smr);
            if (!variantShape) return false;
            list.push_back(std::move(*variantShape));
        }
    }
    return true;
}

std::optional<VelmorantBledshape> DiffereceGenerator::BSFromStatic(const std::string& name, int part,
                                                                   engine::SkinnedMeshRenderer& base,
                                                                   engine::SkinnedMeshRenderer& target) {
    const int count = target.sharedMesh->vertexCount();
    // Offsets pair vertices by index, so the counts must agree. This is checked before the
    // temporary meshes exist, which leaves nothing to destroy on this return.
    if (count != base.sharedMesh->vertexCount()) {
        Fail("Part \"" + PartName(part) + "\" (" + name + "): the target has " + std::to_string(count) +
             " vertices, the base " + std::to_string(base.sharedMesh->vertexCount()));
        return std::nullopt;
    }
    // This changes the target's shared mesh itself, before the bake that reads it. Normals go
    // first because tangents are worked out from them.
    target.sharedMesh->RecalculateNormals();
    target.sharedMesh->RecalculateTangents();
    // These are scratch meshes owned by the asset store, so they have to be destroyed below once
    // the differences have been taken.
    auto& bakedBase = engine::AssetStore::Create<engine::Mesh>("baked base");
    auto& bakedTarget = engine::AssetStore::Create<engine::Mesh>("baked target");
    base.BakeMesh(bakedBase);
    target.BakeMesh(bakedTarget);
    VelmorantBledshape shape;
    shape.name = name;
    shape.weight = 100;
    shape.vOffsets.resize(count);
    shape.normals.resize(count);
    shape.tangents.resize(count);
    // The reader adds all three as deltas: each is the target's value less the base's.
    const bool normals = int(bakedBase.normals().size()) == count && int(bakedTarget.normals().size()) == count;
    // When either bake lacks a full list, the deltas keep the zeros they were resized with, so the
    // shape leaves that attribute alone.
    const bool tangents = int(bakedBase.tangents().size()) == count && int(bakedTarget.tangents().size()) == count;
    for (int i = 0; i < count; ++i) {
        // With a base x of 0.10 and a target x of 0.13 the stored offset is 0.03, which added to
        // the base at full weight gives the target.
        shape.vOffsets[i] = bakedTarget.vertices()[i] - bakedBase.vertices()[i];
        if (normals) shape.normals[i] = bakedTarget.normals()[i] - bakedBase.normals()[i];
        if (tangents) shape.tangents[i] = Xyz(bakedTarget.tangents()[i]) - Xyz(bakedBase.tangents()[i]);
    }
    engine::Object::DestroyImmediate(&bakedBase);
    engine::Object::DestroyImmediate(&bakedTarget);
    return shape;
}

// Copies the blend shapes the target's meshes already carry. They are deltas as they stand, so no
// base and no bake are needed.
void DiffereceGenerator::TransferBSs() {
    for (int part : kStaticOrder) {
        engine::SkinnedMeshRenderer* target = fdcTarget->PartRenderer(part).get();
        if (!target || !target->sharedMesh) continue;
        const engine::Mesh& mesh = *target->sharedMesh;
        const size_t count = static_cast<size_t>(mesh.vertexCount());
        for (int s = 0; s < mesh.blendShapeCount(); ++s) {
            std::vector<engine::Vector3> vertices, normals;
            std::vector<engine::Vector4> tangents;
            // Only the last frame is read, index 2 of 3 for instance; any frames in between are
            // left out of the set.
            mesh.GetBlendShapeFrameVertices(s, mesh.GetBlendShapeFrameCount(s) - 1, vertices, normals, tangents);
            VelmorantBledshape shape;
            shape.name = mesh.GetBlendShapeName(s);
            shape.weight = 100;
            shape.vOffsets = OrZeros(std::move(vertices), count);
            shape.normals = OrZeros(std::move(normals), count);
            std::vector<engine::Vector3> tangentXyz;
            // The fourth component of a tangent gives its handedness, not a direction, so only x,
            // y and z are kept.
            for (const auto& t : tangents) tangentXyz.push_back(Xyz(t));
            shape.tangents = OrZeros(std::move(tangentXyz), count);
            faceBS->Part(part).push_back(std::move(shape));
        }
    }
}
