#include "tools/authoring/head_rig_loader.h"

#include "engine/core/log.h"
#include "engine/gltf/gltf_importer.h"
#include "tools/authoring/tool_bs_slider_initializer.h"
#include "tools/authoring/tool_deformation_loader.h"

namespace {
constexpr uint64_t kMostRigBytes = uint64_t{64} << 20;
}

void HeadRigLoader::Start() {
    engine::GltfImportOptions options;
    options.maxTotalBytes = kMostRigBytes;
    import_ = engine::GltfImporter::ImportAsync(rigPath, options);
}

void HeadRigLoader::Update() {
    // The controller's start turns the face into the skinned renderer it deforms: the offsets tool
    // follows once that is there.
    if (deformer && head_ && head_->face && !deformer->gameObject().activeSelf()) {
        deformer->deformedSkinnedMesh = head_->face;
        deformer->gameObject().SetActive(true);
    }
    if (!import_ || !import_->isDone()) return;
    auto import = std::move(import_);
    if (!import->ok() || !import->root()) {
        engine::Log::Error("Head rig '" + rigPath.string() + "': " + import->error());
        return;
    }
    engine::GameObject& rig = *import->root();
    if (parent) rig.transform().SetParent(parent.get(), false);
    // In this order: the controller's start loads the set, then lists the tweak rows.
    auto& controller = rig.AddComponent<FaceTracker::ARFaceDeformationController>();
    rig.AddComponent<TOOL_deformationLoader>().arfDC = &controller;
    rig.AddComponent<TOOL_BSSliderInitializer>().thisFameSMR = &controller;
    head_ = &controller;
}
