/*
 * Previews a deformation by adding a slider-controlled share of recorded offsets to a mesh. Start
 * reads the record and notes the undeformed vertices and bone poses, then the slider drives either
 * the skinned or the static path. Both work from those stored starting values and not from the
 * current mesh, so moving the slider back and forth doesn't build up error.
 */
#include "tools/authoring/deformer.h"

#include <algorithm>

#include "backend/store/store_names.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/file_listing.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/json_math.h"
#include "engine/data/paths.h"

void Deformer::Start() {
    const std::filesystem::path data = dataFolder.empty() ? engine::Paths::dataPath() : dataFolder;
    const auto plain = Backend::StoreNames::PlainName(deformerName);
    // The name becomes part of a path, so it is used only if PlainName gives it back unchanged;
    // otherwise no record is loaded and the sliders have no effect.
    const auto path = plain && *plain == deformerName && !data.empty()
                          ? engine::files::JoinUnder(data / "HeadModelOffsets", deformerName + ".hmdiff")
                          : std::nullopt;
    if (path && engine::files::IsFile(*path)) {
        std::string error;
        const auto text = engine::files::ReadTextFile(*path, &error);
        record_ = text ? engine::json::FromJson<DeformedFaceData>(*text, &error) : std::nullopt;
        if (!record_) engine::Log::Warning("Deformer '" + deformerName + "': " + error);
    }
    if (engine::Mesh* mesh = TargetMesh()) startVertices_ = mesh->vertices();
    if (deformedSkinnedMesh)
        for (const auto& bone : deformedSkinnedMesh->bones) {
            // A missing bone still gets a zero entry, which keeps these lists in step with the
            // renderer's bone indices.
            boneStartPositions_.push_back(bone ? bone->localPosition() : engine::Vector3());
            boneStartAngles_.push_back(bone ? bone->eulerAngles() : engine::Vector3());
        }
    if (IntencitySlider) IntencitySlider->onValueChanged.Add(this, &Deformer::OnSlider);
    engine::Log::Info("Deformer '" + deformerName + "': " + std::to_string(record_ ? record_->bOffset.size() : 0) +
                      " bone offsets, " + std::to_string(boneStartPositions_.size()) + " bones");
}

void Deformer::OnDestroy() {
    if (IntencitySlider) IntencitySlider->onValueChanged.Remove(this, &Deformer::OnSlider);
}

engine::Mesh* Deformer::TargetMesh() const {
    if (deformedSkinnedMesh) return deformedSkinnedMesh->sharedMesh.get();
    return deformedMesh ? deformedMesh->sharedMesh.get() : nullptr;
}

void Deformer::OnSlider(float k) {
    if (deformedSkinnedMesh)
        ApplySkinnedDeformation(k);
    else
        ApplyStaticDeformation(k);
}

void Deformer::ApplySkinnedDeformation(float k) {
    engine::Mesh* mesh = deformedSkinnedMesh ? deformedSkinnedMesh->sharedMesh.get() : nullptr;
    if (!mesh || !Matches(*mesh)) return;
    // Baked on the first use only, before any offset is applied; a later bake would already
    // contain the deformation and add it twice.
    if (baseVertices_.empty()) {
        auto& baked = engine::AssetStore::Create<engine::Mesh>("deformer bake");
        deformedSkinnedMesh->BakeMesh(baked);
        baseVertices_ = baked.vertices();
        engine::Object::DestroyImmediate(&baked);
    }
    // The offsets are in the mesh's local space, as the bake is.
    std::vector<engine::Vector3> vertices(baseVertices_.size());
    // At k = 50 an offset of 0.02 moves the vertex by 0.01; at k = 0 it returns to its base.
    // Matches has already ensured that the record exists.
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = baseVertices_[i] + record_->vOffsets[i] * (k / 100);
    mesh->SetVertices(std::move(vertices));
    const auto& bones = deformedSkinnedMesh->bones;
    // The shortest list sets the limit: with 20 bones and 18 recorded offsets, only the first 18
    // are moved.
    const size_t moved = std::min({bones.size(), boneStartPositions_.size(), record_->bOffset.size(), record_->bROffset.size()});
    for (size_t j = 0; j < moved; ++j) {
        if (!bones[j]) continue;
        bones[j]->SetLocalPosition(boneStartPositions_[j] + record_->bOffset[j] * (k / 100));
        bones[j]->SetEulerAngles(boneStartAngles_[j] + record_->bROffset[j] * (k / 100));
    }
    mesh->RecalculateNormals();
}

void Deformer::ApplyStaticDeformation(float k) {
    engine::Mesh* mesh = deformedMesh ? deformedMesh->sharedMesh.get() : nullptr;
    // The vertices noted in Start must also match, as the renderer may have been given another
    // mesh since, and the loop indexes both lists together.
    if (!mesh || !Matches(*mesh) || startVertices_.size() != record_->vOffsets.size()) return;
    std::vector<engine::Vector3> vertices(startVertices_.size());
    for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = startVertices_[i] + record_->vOffsets[i] * (k / 100);
    mesh->SetVertices(std::move(vertices));
}
