/*
 * Turns a mask package, a folder with a JSON description and the files it names, into an inactive
 * template. Load resolves, parses and checks the description, then MaskPackageBuilder creates the
 * objects and adds the effect watchers. Without models the load is done on return; otherwise a
 * routine waits for the imports and FinishModels completes it. Caller and builder share one
 * MaskPackageLoad, which ends done either with a template or with an error and nothing left of the
 * objects and assets it recorded.
 */
#include "facetracking/masks/package/mask_package.h"

#include "facetracking/masks/package/mask_package_checker.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "engine/anim/animator.h"
#include "engine/anim/audio_source.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/gfx/material.h"
#include "engine/gfx/particle_system.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gfx/texture2d.h"
#include "engine/gltf/gltf_importer.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/effects/face_effect_controller.h"
#include "facetracking/effects/particle_rotator.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/fake_anchor_point.h"
#include "facetracking/masks/mask_assets.h"
#include "platform/facetracker/face_model.h"
#include "ui/core/coroutine_executor.h"

namespace fs = std::filesystem;
using engine::Vector3;
using engine::json::Json;

namespace FaceTracker {
using package::ComponentDescription;
using package::ObjectDescription;
using package::Refusal;

// Builds the checked descriptions into scene objects; on any failure everything made is destroyed.
struct MaskPackageBuilder {
    // Shared with the caller, who may hold it before the models have arrived; later results are
    // written into this same object.
    std::shared_ptr<MaskPackageLoad> load = std::make_shared<MaskPackageLoad>();
    // A model whose import is still running. The object, field and file names are kept so that a
    // late failure can still say where it came from.
    struct PendingModel {
        engine::Ref<engine::GameObject> holder;
        std::string object, field, file;
        std::shared_ptr<engine::GltfImport> import;
    };
    std::vector<PendingModel> models;
    // These point into the description tree that lives in MaskPackage::Load, so AddEffects has to
    // use them up before that function returns.
    std::vector<std::pair<engine::Ref<engine::GameObject>, const ComponentDescription*>> effects;

    // Ends the load as refused. The done mark is set last, after the error is stored and the
    // partly built template is destroyed, so a finished load never shows half a template. Failures
    // before any object exists pass an empty object name.
    void Fail(const std::string& object, const std::string& field, const std::string& message) {
        load->errorObject_ = object;
        load->errorField_ = field;
        load->error_ = "object '" + object + "', field '" + field + "': " + message;
        MaskPackage::DestroyTemplate(*load);
        load->done_ = true;
        engine::Log::Error("Mask package refused: " + load->error_);
    }

    // Records an asset as soon as it exists, so that DestroyTemplate also reaches it when a later
    // step throws.
    template <class T>
    T& Own(T& asset) {
        load->assets_.emplace_back(&asset);
        return asset;
    }

    // Creates one object, its components, then its children. A null parent marks the root, which
    // makes the mask controller; the recursion passes that controller down, so anchors and face
    // materials at any depth register with the one mask. Throws Refusal when a texture does not
    // decode.
    engine::GameObject& Build(const ObjectDescription& node, engine::Transform* parent, FaceMaskController* mask) {
        auto& go = engine::GameObject::Create(node.name, parent);
        if (!parent) {
            // The root is inactive whatever its description says; node.active counts for children
            // only. Storing root_ right away lets a refusal further down remove everything built
            // so far.
            go.SetActive(false);
            load->root_ = &go;
        } else {
            go.SetActive(node.active);
        }
        go.transform().SetLocalPosition(node.position);
        go.transform().SetLocalEulerAngles(node.rotation);
        go.transform().SetLocalScale(node.scale);
        if (!parent) {
            // Every mask root follows its face and hears its action units.
            mask = &go.AddComponent<FaceMaskController>();
            mask->MaskType = node.Has("FaceMesh") ? FaceMaskType::Mask : FaceMaskType::Object;
            go.AddComponent<FaceActionUnitsController>();
        }
        for (const ComponentDescription& c : node.components) {
            if (c.type == "FaceMesh") {
                RegisterFaceMaskShader();
                auto& texture = Own(engine::AssetStore::Create<engine::Texture2D>(2, 2));
                texture.SetName(c.pngName);
                if (!texture.LoadImage(c.png))
                    throw Refusal{node.path, c.field + ".texture",
                                  "'" + c.pngName + "' does not decode as PNG"};
                auto& material = Own(engine::AssetStore::Create<engine::Material>("Ostrel/FaceMask"));
                material.SetName(node.name + " face");
                material.SetMainTexture(&texture);
                material.SetColor(c.color);
                go.AddComponent<engine::SkinnedMeshRenderer>().SetSharedMaterial(&material);
                mask->instanceMat = &material;
                mask->instanceMatNewUV = &material;
            } else if (c.type == "Model") {
                // The import starts here and is awaited later in WaitForModels, so several models
                // can be under way while the rest of the tree is built.
                models.push_back({&go, node.path, c.field + ".file", c.modelName,
                                  engine::GltfImporter::ImportAsync(c.model)});
            } else if (c.type == "MaskAnchor") {
                auto& point = go.AddComponent<FakeAnchorPoint>();
                point.vertexN = c.vertex;
                mask->anchorPoints.emplace_back(&point);
            } else if (c.type == "FaceEffectController") {
                // Only noted for now: the target may be a child, and children are created after
                // this loop.
                effects.emplace_back(&go, &c);
            } else if (c.type == "ParticleSystem") {
                auto& ps = go.AddComponent<engine::ParticleSystem>();
                ps.main = c.particles;
                go.AddComponent<engine::ParticleSystemRenderer>();
            } else if (c.type == "ParticleRotator") {
                auto& rotator = go.AddComponent<ParticleRotator>();
                // Finds only what has been added so far, so the ParticleSystem has to stand before
                // the rotator in the object's component list.
                rotator.effectParticle = go.GetComponent<engine::ParticleSystem>();
                rotator.landscapeLeftAngle = c.landscapeLeftAngle;
                rotator.landscapeRightAngle = c.landscapeRightAngle;
            } else if (c.type == "AudioSource") {
                auto& audio = go.AddComponent<engine::AudioSource>();
                audio.clip = c.clip;
                audio.loop = c.loop;
                audio.playOnAwake = c.playOnAwake;
                audio.volume = c.volume;
            } else if (c.type == "Animator") {
                go.AddComponent<engine::Animator>();
            }
        }
        for (const ObjectDescription& child : node.children) Build(child, &go.transform(), mask);
        return go;
    }

    // Watchers go on last, when their targets exist.
    void AddEffects() {
        for (auto& [host, c] : effects) {
            auto& watcher = host->AddComponent<FaceEffectController>();
            watcher.FaceActions = c->conditions;
            watcher.activationDelay = c->activationDelay;
            watcher.deactivationDelay = c->deactivationDelay;
            watcher.Effect.Type = c->effect.type;
            // The target path is looked up from the object that carries the effect. Imported
            // models are attached later, in FinishModels, so only objects from the description can
            // be found here.
            engine::Transform* target = host->transform().Find(c->effect.target);
            watcher.Effect.Effect = target ? &target->gameObject() : nullptr;
            watcher.Effect.animationTriggerActivate = c->effect.triggerActivate;
            watcher.Effect.animationTriggerDeactivate = c->effect.triggerDeactivate;
            // One number drives both fields: 0 turns the wait off, while 1.5 turns it on with a
            // delay of 1.5.
            watcher.Effect.shouldWaitBeforeDeactivate = c->effect.waitBeforeDeactivate > 0;
            watcher.Effect.waitBeforeDeactivateDelay = c->effect.waitBeforeDeactivate;
        }
        // The builder lives on in the waiting routine but the description does not, so the
        // pointers into it are dropped here.
        effects.clear();
    }

    // Puts each imported model under its object; any failed import refuses the package.
    void FinishModels() {
        const PendingModel* failed = nullptr;
        std::string message;
        for (PendingModel& m : models) {
            const engine::GltfImport& import = *m.import;
            // Taken over even from an import that failed, so that Fail destroys these assets with
            // the rest.
            for (const auto& asset : import.assets()) load->assets_.push_back(asset);
            // With its holder gone, a model has no place in the template and would be left behind,
            // so it is destroyed at once.
            if (engine::GameObject* model = import.root().get()) {
                if (m.holder)
                    model->transform().SetParent(&m.holder->transform(), false);
                else
                    engine::Object::DestroyImmediate(model);
            }
            // The first failure is the one reported, but the loop goes on so that the remaining
            // models are still attached or destroyed and their assets recorded.
            if (failed) continue;
            if (!load->root_ || !m.holder)
                message = "the template went away while it was built";
            else if (!import.ok())
                message = "'" + m.file + "' did not import: " + import.error();
            else if (!import.missingFiles().empty())
                message =
                    "'" + m.file + "' links to '" + import.missingFiles().front() + "', which is missing";
            if (!message.empty()) failed = &m;
        }
        if (failed)
            Fail(failed->object, failed->field, message);
        else
            load->done_ = true;
        // Cleared last, because the failed pointer refers to an entry of this list.
        models.clear();
    }
};

namespace {
// Waits for the imports one after another; those already finished add no wait of their own. The
// builder is taken by value as a shared pointer, which keeps it and its model list alive across
// each suspension.
engine::Routine WaitForModels(std::shared_ptr<MaskPackageBuilder> builder) {
    for (auto& m : builder->models) co_await engine::WaitFor(m.import);
    builder->FinishModels();
}
}  // namespace

// Accepts a single folder name only: "tiger" gives masks/tiger under the streaming assets, while
// "", "..", "a/b" or a name with a zero byte gives nothing. Whether the folder exists is not
// checked.
std::optional<fs::path> MaskPackage::BundledFolder(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos ||
        name.find('\0') != std::string::npos)
        return std::nullopt;
    return engine::Paths::streamingAssetsPath() / "masks" / name;
}

// Tells a package description from other JSON by its top-level "root" key. An object with "root"
// passes whatever that key holds; an array, an object without it, or text that does not parse
// gives false.
bool MaskPackage::IsPackageDescription(std::string_view text) {
    Json document;
    if (!engine::json::detail::Parse(text, document, false, nullptr)) return false;
    return document.is_object() && document.contains("root");
}

// Returns a load in every case, never null. Refusals and packages without models are already done
// on return; with models the caller has to wait for the done mark.
std::shared_ptr<MaskPackageLoad> MaskPackage::Load(const fs::path& folder,
                                                   const std::string& descriptionFile) {
    auto builder = std::make_shared<MaskPackageBuilder>();
    std::shared_ptr<MaskPackageLoad> load = builder->load;
    std::string why;
    // The description is checked like every file it names: a link out of the package is refused.
    auto path = package::ResolvePackageFile(folder, descriptionFile, why);
    if (!path) {
        builder->Fail("", descriptionFile, "the description cannot be read: " + why);
        return load;
    }
    auto text = engine::files::ReadTextFile(*path, &why);
    if (!text) {
        builder->Fail("", descriptionFile, "the description cannot be read: " + why);
        return load;
    }
    Json document;
    if (!engine::json::detail::Parse(*text, document, false, &why)) {
        builder->Fail("", descriptionFile, "not JSON: " + why);
        return load;
    }
    // Declared outside the try blocks because the builder keeps pointers into it until AddEffects
    // has run.
    ObjectDescription root;
    try {
        root = package::CheckDescription(document, folder);
    } catch (const Refusal& r) {
        builder->Fail(r.object, r.field, r.message);
        return load;
    }
    // Checking is over, but building can still refuse, for instance at a PNG that does not decode;
    // Fail then removes the objects made up to that point.
    try {
        builder->Build(root, nullptr, nullptr);
        builder->AddEffects();
    } catch (const Refusal& r) {
        builder->Fail(r.object, r.field, r.message);
        return load;
    }
    if (builder->models.empty()) {
        load->done_ = true;
        return load;
    }
    // Needed only to wait for models, so a package without them loads even when there is no
    // executor.
    auto* executor = Executor::CoroutineExecutor::Instance();
    if (!executor) {
        builder->Fail(root.name, "components", "models cannot be imported now");
        return load;
    }
    executor->Execute(WaitForModels(builder));
    return load;
}

std::shared_ptr<MaskPackageLoad> MaskPackage::LoadArchive(const fs::path& archive, const fs::path& folder) {
    engine::ZipResult unpacked = engine::ZipArchive::Extract(archive, folder);
    if (!unpacked) {
        // Nothing was built yet; this builder serves only to report the failure in the same form
        // as Load does.
        auto builder = std::make_shared<MaskPackageBuilder>();
        builder->Fail("", archive.filename().string(), "the archive cannot be unpacked: " + unpacked.error);
        return builder->load;
    }
    return Load(folder);
}

// Destroys the objects before the materials and textures they use. Assets that are already gone
// are skipped, and clearing both members makes a second call do nothing. The stored error stays
// readable.
void MaskPackage::DestroyTemplate(MaskPackageLoad& load) {
    if (engine::GameObject* root = load.root_.get()) engine::Object::DestroyImmediate(root);
    for (const auto& asset : load.assets_)
        if (asset) engine::Object::DestroyImmediate(asset.get());
    load.root_.reset();
    load.assets_.clear();
}

}  // namespace FaceTracker
