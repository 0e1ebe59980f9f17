/*
 * Puts a chosen face mask on up to four face slots, from a scene template, a mask package or a
 * user's mask document. A selection goes through ProcessMask, which finds or downloads the source,
 * then through InstantiateNewMasks, which builds slot 0 and, once that is set up, copies it to
 * slots 1 to 3. Downloads, package imports and document set-ups finish later, so each holds the
 * load ticket it started with and is dropped if that load is no longer current. A load ends in
 * FinishLoading, FailLoading or AbandonLoad, which clear MaskIniting so that new selections are
 * accepted again.
 */
#include "facetracking/masks/face_mask_instantiate_controller.h"

#include <algorithm>
#include <map>
#include <typeinfo>

#include "arworld/ar_instantiate_controller.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "backend/records/content_id.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/texture2d.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "facetracking/effects/face_effect_controller.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "facetracking/effects/face_action_units_controller.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "facetracking/masks/mask_model_components.h"
#include "facetracking/masks/package/mask_package.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"
#include "ui/core/coroutine_executor.h"
#include "hub/mode_hub.h"

using CRC = ComplexRecordingController;

namespace FaceTracker {
namespace {
// A copy of a plain texture (pixels and sampling), or the texture itself for other kinds.
engine::Texture* OwnCopy(engine::Texture* texture) {
    auto* source = dynamic_cast<engine::Texture2D*>(texture);
    // The cast also accepts classes derived from Texture2D, so the exact type is compared as well;
    // those, and a null texture, come back unchanged and stay shared with the template.
    if (!source || typeid(*source) != typeid(engine::Texture2D)) return texture;
    auto& copy = engine::AssetStore::Create<engine::Texture2D>(source->width(), source->height(), source->format());
    copy.SetName(source->name());
    copy.filterMode = source->filterMode;
    copy.wrapMode = source->wrapMode;
    auto from = source->GetRawTextureData();
    auto to = copy.GetRawTextureData();
    // The copy was created with the source's size and format, so the raw bytes can be taken over
    // without conversion. Apply has to follow the write.
    std::copy(from.begin(), from.end(), to.begin());
    copy.Apply();
    return &copy;
}

// A mask instance destroys its meshes, materials and textures when it is taken off the face
// (DesroyMaskObjects); an instance of a kept template gets its own copies of them first, so that
// the template, and later instances of it, keep theirs.
void TakeOwnAssets(engine::GameObject& root) {
    std::map<engine::Texture*, engine::Texture*> copies;  // a texture bound twice is copied once
    auto own = [&](engine::Texture* texture) {
        // The null placeholder reserves the entry, so a texture met again finds the first copy. An
        // unset texture maps to null and stays unset.
        auto [it, added] = copies.emplace(texture, nullptr);
        if (added) it->second = OwnCopy(texture);
        return it->second;
    };
    for (engine::Renderer* renderer : root.GetComponentsInChildren<engine::Renderer>(true)) {
        // The loop takes references because the new material has to be written back into the
        // renderer's own list. Materials are copied per binding, unlike textures: two renderers
        // sharing one material end up with two materials that still share one texture copy.
        for (auto& ref : renderer->sharedMaterials) {
            if (!ref) continue;
            auto& material = engine::AssetStore::Create<engine::Material>(*ref);
            for (const std::string& name : material.GetTexturePropertyNames())
                material.SetTexture(name, own(material.GetTexture(name)));
            ref = &material;
        }
    }
    // Meshes are copied per component without a lookup, so two filters on one mesh get separate
    // copies.
    for (auto* filter : root.GetComponentsInChildren<engine::MeshFilter>(true))
        if (filter->sharedMesh) filter->sharedMesh = &engine::AssetStore::Create<engine::Mesh>(*filter->sharedMesh);
    for (auto* skinned : root.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true))
        if (skinned->sharedMesh) skinned->sharedMesh = &engine::AssetStore::Create<engine::Mesh>(*skinned->sharedMesh);
}

// For these catalogue ids PlaceCatalogueTemplate leaves the prompt label alone, even if the record
// carries a text.
bool WithoutPrompt(int64_t id) { return id == 189369 || id == 189375 || id == 189377 || id == 189379; }

// A packaged catalogue mask, data only: the template it is built from and, optionally, a face
// texture beside it.
struct PackagedMask {
    // Looked up first among the bundled packages, then among the children of the scene's templates
    // object.
    std::string templateName;
    // A file name relative to the mask's own folder; empty means the template keeps the texture it
    // has.
    std::string faceTexture;
    ENGINE_FIELDS(PackagedMask, templateName, faceTexture)
};
}  // namespace

void FaceMaskInstantiateController::Awake() {
    MaskEvents::CallToAction.Create().Add(
        [this](const std::string& text) { SetCallToAction(text); }, this);
}

void FaceMaskInstantiateController::OnEnable() {
    // This subscription is made once and OnDisable does not take it back, so masks can still be
    // cleared while the component is disabled. Without the flag, each new enable would add the
    // handler again.
    if (!enabledOnce_) {
        enabledOnce_ = true;
        ModeHub::DestroyAllMasks.Create().Add(this, &FaceMaskInstantiateController::DestroyCurrentMasks);
    }
    CRC::MaskSelectedForSpawn.Create().Add(this, &FaceMaskInstantiateController::ContentSelectedHandler);
    FaceMasksData::OnFaceMasksUpdated->Add(this, &FaceMaskInstantiateController::OnFaceMasksUpdated);
    // The hub asks this engine whether a mask is on and to apply the last one again, unless the
    // scene gave it other answers.
    if (ModeHub* hub = ModeHub::Instance.get()) {
        auto& hooks = hub->faceMaskInstantiateController;
        // The hooks are taken when both are empty or when they were set here before. If a scene
        // has filled even one of them, neither is touched. The lambdas hold a Ref and test it, so
        // they answer "no mask" once this controller is gone.
        if (hubHooked_ || (!hooks.maskOnFirstFace && !hooks.reapplyLastMask)) {
            engine::Ref<FaceMaskInstantiateController> self(this);
            hooks.maskOnFirstFace = [self] { return self && self->MasksActive(); };
            hooks.reapplyLastMask = [self] {
                if (self) self->ReimitMasks();
            };
            hubHooked_ = true;
        }
    }
}

void FaceMaskInstantiateController::OnDisable() {
    if (auto* e = CRC::MaskSelectedForSpawn.get()) e->Remove(this, &FaceMaskInstantiateController::ContentSelectedHandler);
    FaceMasksData::OnFaceMasksUpdated->Remove(this, &FaceMaskInstantiateController::OnFaceMasksUpdated);
    // This also ends a load in progress, so a download or import that completes after the disable
    // places nothing.
    DestroyCurrentMasks();
    if (TrackerMasks) TrackerMasks->masksEnabled = false;
}

void FaceMaskInstantiateController::ContentSelectedHandler(const RecordingContent& content) {
    // While a load runs, every selection is ignored, whatever its content type. ReimitMasks gets
    // past this because it abandons the running load first.
    if (MaskIniting) return;
    ObjectPlacingIn2DManager::ForcePlaceObject.RaiseIfExists();
    ARInstantiateController::ForcePlaceObject.RaiseIfExists();
    if (content.contentType != RecordingContentType::Mask) return;
    // Stored before the mode check, so ReimitMasks can apply the choice again whichever way it was
    // processed.
    lastContent = content;
    // In AR mode the mask is not processed here; ProcessMask is handed over as the callback of the
    // mode change request.
    if (ModeHub::Instance && ModeHub::Instance->IsARmode()) {
        ModeHub::RequestChangeTrackingMode.RaiseIfExists(
            content, false, [this](const RecordingContent& c) { ProcessMask(c); });
        return;
    }
    ProcessMask(content);
}

// Works as a toggle: choosing the mask that is already on takes it off, and any other id starts a
// new load. For example, choosing "189375" twice in a row puts the mask on and then removes it.
void FaceMaskInstantiateController::ProcessMask(const RecordingContent& content) {
    MaskIniting = true;
    // User masks start from a zero pose; PlaceCatalogueTemplate later overwrites both values with
    // the template's own.
    loadedMaskOriginalSPos = loadedMaskOriginalSRot = {};
    if (!currentMaskID.empty() && content.id == currentMaskID) {
        currentMaskID.clear();
        if (TrackerMasks) TrackerMasks->masksEnabled = false;
        CRC::MaskRemoved.RaiseIfExists();
        DestroyCurrentMasks();
        // Needed here because DestroyCurrentMasks clears the flag only through AbandonLoad, which
        // does nothing once the mask has finished loading. Left set, it would block all later
        // selections.
        MaskIniting = false;
        return;
    }
    // Must come before any request is started, since DownloadThen, LoadPackagedMask and
    // SetUpDocument remember the ticket issued here.
    BeginLoad();
    if (TrackerMasks) TrackerMasks->masksEnabled = true;
    currentMaskID = content.id;
    CRC::MaskAdded.RaiseIfExists();

    std::optional<int64_t> id = ParseContentId(content.id);
    FaceMasksData& catalogue = FaceMasksData::Instance();
    if (id && catalogue.HasMaskWithID(*id)) {
        MaskData record = catalogue.GetMaskById(*id);
        auto* store = Backend::Object3DLoadingTool::Instance();
        bool packaged = store && store->IsMaskSaved(*id);
        // A saved package or a known template name can be opened at once; only a record with
        // neither is downloaded first.
        if (packaged || !record.templateName.empty()) {
            LoadCatalogueMask(record);
        } else {
            CRC::ShowLoadingPanel.RaiseIfExists(true);
            DownloadThen(*id, [this, record] { LoadCatalogueMask(record); });
        }
        FacebookInitializer::FB_MaskUsedInCameraModeEvent.RaiseIfExists(static_cast<int32_t>(*id));
        return;
    }
    // Built-in content has to be in the catalogue; it is never tried as a user mask.
    if (content.isDefault) {
        FailLoading("mask " + content.id + " is not in the catalogue");
        return;
    }
    // A user mask clears the face before its document is read. A catalogue mask leaves the
    // previous one on until PlaceCatalogueTemplate has its template ready.
    RemoveInstances();
    CRC::ShowLoadingPanel.RaiseIfExists(true);
    auto loadDocument = [this, idText = content.id] {
        std::string error;
        auto document = MaskData::LoadLocalNewMask(idText, &error);
        if (!document) {
            FailLoading(error);
            return;
        }
        if (!newMaskPrefab) {
            FailLoading("no user-mask template");
            return;
        }
        InstantiateNewMasks(*newMaskPrefab, idText, std::move(document));
    };
    // A stored user mask is a mask document, or a package described by its "_a.mask".
    auto loadStored = [this, loadDocument, idText = content.id, id] {
        // The stored form is decided when this runs, not when it is created, because after a
        // download it depends on what has just arrived.
        auto* store = Backend::Object3DLoadingTool::Instance();
        if (MaskData::isNweMask(idText) || !id || !store || !store->IsMaskSaved(*id)) {
            loadDocument();
            return;
        }
        // Only the id is filled in, so LoadCatalogueMask has to get everything else from the
        // stored package.
        MaskData record;
        record.id = *id;
        LoadCatalogueMask(record);
    };
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (MaskData::isNweMask(content.id) || (id && store && store->IsMaskSaved(*id)))
        loadStored();
    else if (id)
        DownloadThen(*id, loadStored);
    else
        FailLoading("not a mask id: '" + content.id + "'");
    // The event takes a 32-bit id. An id such as 2147483648 would change its value in the cast, so
    // it is not reported.
    if (id && *id >= INT32_MIN && *id <= INT32_MAX)
        FacebookInitializer::FB_MaskUsedInCameraModeEvent.RaiseIfExists(static_cast<int32_t>(*id));
}

void FaceMaskInstantiateController::DownloadThen(int64_t id, std::function<void()> onStored) {
    auto* store = Backend::Object3DLoadingTool::Instance();
    if (!srControll || !store) {
        FailLoading("no service client");
        return;
    }
    engine::Ref<FaceMaskInstantiateController> self(this);
    // Every answer below is checked against this number. If the load began as 5 and was abandoned,
    // the counter has moved to 6 and the late answer for 5 is ignored, its error included. The
    // check is made at both stages because the mask can be taken off between the lookup and the
    // download.
    const uint64_t ticket = loadTicket_;
    auto current = [self, ticket] { return self && self->IsCurrent(ticket); };
    srControll->GetStickerById(
        std::to_string(id),
        [self, store, onStored, current](const Backend::Object3d::Object3d& item) {
            if (!current()) return;
            store->GetMaskObject(
                item, [onStored, current](const std::string&) { if (current()) onStored(); }, nullptr,
                [self, current](const std::string& error) { if (current()) self->FailLoading(error); });
        },
        [self, current](const std::string& error) { if (current()) self->FailLoading(error); });
}

// A stored package takes precedence over the record's template name. From here on the face
// texture, if one was read, belongs to this load: each failing path has to destroy it, since no
// material refers to it yet.
void FaceMaskInstantiateController::LoadCatalogueMask(const MaskData& record) {
    std::string templateName = record.templateName;
    engine::Texture2D* faceTexture = nullptr;
    if (auto* store = Backend::Object3DLoadingTool::Instance(); store && store->IsMaskSaved(record.id)) {
        auto folder = store->GetMaskDirectoryById(record.id);
        const std::string file = std::to_string(record.id) + Backend::Object3DLoadingTool::kMaskModelSuffix;
        std::string error;
        auto text = engine::files::ReadTextFile(folder / file, &error);
        if (text && MaskPackage::IsPackageDescription(*text)) {
            LoadPackagedMask(record, folder, file, nullptr);
            return;
        }
        // The older form: a template by name and a face texture beside it.
        auto packaged = text ? engine::json::FromJson<PackagedMask>(*text, &error) : std::nullopt;
        // Covers both a file that could not be read and text that is not valid JSON; error holds
        // the reason in either case.
        if (!packaged) {
            FailLoading("mask " + std::to_string(record.id) + " cannot be opened: " + error);
            return;
        }
        templateName = packaged->templateName;
        // A texture that is missing, unreadable or not an image does not fail the mask:
        // faceTexture stays null and the template keeps its own look. JoinUnder yields no path
        // when the name cannot be joined under the folder.
        if (!packaged->faceTexture.empty())
            if (auto path = engine::files::JoinUnder(folder, packaged->faceTexture))
                if (auto bytes = engine::files::ReadFile(*path)) {
                    auto& t = engine::AssetStore::Create<engine::Texture2D>(2, 2);
                    if (t.LoadImage(*bytes)) faceTexture = &t;
                    else engine::Object::DestroyImmediate(&t);
                }
    }
    // A bundled package of that name comes before a template of the scene.
    if (auto bundled = MaskPackage::BundledFolder(templateName)) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(*bundled / MaskPackage::kDescriptionFile, ec)) {
            LoadPackagedMask(record, *bundled, MaskPackage::kDescriptionFile, faceTexture);
            return;
        }
    }
    engine::Transform* found = templates ? templates->transform().Find(templateName) : nullptr;
    // An empty name is refused even if Find returned something for it.
    if (templateName.empty() || !found) {
        if (faceTexture) engine::Object::DestroyImmediate(faceTexture);
        FailLoading("mask " + std::to_string(record.id) + " has no template '" + templateName + "'");
        return;
    }
    PlaceCatalogueTemplate(record, found->gameObject(), faceTexture);
}

void FaceMaskInstantiateController::LoadPackagedMask(const MaskData& record, const std::filesystem::path& folder,
                                                     const std::string& descriptionFile,
                                                     engine::Texture2D* faceTexture) {
    // The path is normalised so that different spellings share one template and one import:
    // "masks/./7/a" and "masks/7/a" give the same key.
    const std::string key = (folder / descriptionFile).lexically_normal().string();
    // An entry whose template has since been destroyed counts as absent, and the package is
    // imported again.
    if (auto it = packageTemplates_.find(key); it != packageTemplates_.end() && it->second) {
        PlaceCatalogueTemplate(record, *it->second, faceTexture);
        return;
    }
    // A choice made again while its package imports waits for the same import.
    std::shared_ptr<MaskPackageLoad>& importing = imports_[key];
    if (!importing) importing = MaskPackage::Load(folder, descriptionFile);
    // A separate shared pointer is needed: KeepTemplate erases the map entry, after which the
    // reference "importing" would dangle while load->error() is still read.
    std::shared_ptr<MaskPackageLoad> load = importing;
    if (load->isDone()) {
        engine::GameObject* kept = KeepTemplate(key, load);
        if (!kept) {
            if (faceTexture) engine::Object::DestroyImmediate(faceTexture);
            FailLoading(load->error());
            return;
        }
        PlaceCatalogueTemplate(record, *kept, faceTexture);
        return;
    }
    CRC::ShowLoadingPanel.RaiseIfExists(true);
    StartRoutine(WaitForPackage(record, key, load, faceTexture, loadTicket_));
}

// The record, key and load are taken by value because the routine outlives the call that started
// it, and references to the caller's arguments would no longer be valid after the wait.
engine::Routine FaceMaskInstantiateController::WaitForPackage(MaskData record, std::string key,
                                                              std::shared_ptr<MaskPackageLoad> load,
                                                              engine::Ref<engine::Texture2D> faceTexture,
                                                              uint64_t ticket) {
    co_await engine::WaitFor(load);
    // Done before the ticket is checked, so an import that finished too late still serves the next
    // choice of the same mask.
    engine::GameObject* kept = KeepTemplate(key, load);
    // The mask was cleared or replaced meanwhile: the template is kept, nothing is placed.
    if (!IsCurrent(ticket) || !kept) {
        if (faceTexture) engine::Object::DestroyImmediate(faceTexture.get());
        if (IsCurrent(ticket)) FailLoading(load->error());
        co_return;
    }
    PlaceCatalogueTemplate(record, *kept, faceTexture.get());
}

// Turns a finished import into a reusable template. Several waiters may call this for one load:
// the first stores the root under this object, the others get the same one back. A failed import
// leaves nothing behind, so choosing the mask again retries it.
engine::GameObject* FaceMaskInstantiateController::KeepTemplate(const std::string& key,
                                                               const std::shared_ptr<MaskPackageLoad>& load) {
    // The pointers are compared so that a newer import registered under the same key is not
    // dropped by an older waiter.
    if (auto it = imports_.find(key); it != imports_.end() && it->second == load) imports_.erase(it);
    if (!load->ok()) return nullptr;
    engine::Ref<engine::GameObject>& kept = packageTemplates_[key];
    if (!kept) {
        load->root()->transform().SetParent(&transform(), false);
        kept = load->root();
    }
    return kept.get();
}

void FaceMaskInstantiateController::PlaceCatalogueTemplate(const MaskData& record,
                                                           const engine::GameObject& maskTemplate,
                                                           engine::Texture2D* faceTexture) {
    // The old instances go first, then the pose is read, because InstantiateNewMasks passes these
    // two fields on to the new instance.
    RemoveInstances();
    loadedMaskOriginalSPos = maskTemplate.transform().localPosition();
    loadedMaskOriginalSRot = maskTemplate.transform().localEulerAngles();
    InstantiateNewMasks(maskTemplate, std::to_string(record.id), std::nullopt);
    if (faceTexture && currentMasks[0])
        if (auto* smr = currentMasks[0]->GetComponent<engine::SkinnedMeshRenderer>())
            if (auto* material = smr->material()) material->SetMainTexture(faceTexture);
    if (!WithoutPrompt(record.id)) SetCallToAction(record);
}

// Builds the instance for one face slot, either from a template or, for slots 1 to 3, from the
// finished slot 0. The source must carry a FaceMaskController, which is dereferenced unchecked
// here; InstantiateNewMasks and the preview test for it beforehand.
FaceMaskController& FaceMaskInstantiateController::MakeInstance(const engine::GameObject& source, int slot) {
    engine::GameObject& copy = engine::GameObject::Instantiate(source, &transform());
    // Has to come before anything changes the copy's materials or meshes, which until then are the
    // source's own.
    TakeOwnAssets(copy);
    copy.SetActive(true);
    currentMasks[static_cast<size_t>(slot)] = &copy;
    auto& mask = *copy.GetComponent<FaceMaskController>();
    const MaskAssets& assets = MaskAssets::Get();
    mask.SetMeshesAndUVs(nullptr, nullptr, assets.uv, nullptr, debugTexture.get(), assets.uv,
                         assets.blendShapeHolder.get());
    return mask;
}

// With a document the load ends later, in the callback given to SetUpDocument; without one it ends
// inside this call.
void FaceMaskInstantiateController::InstantiateNewMasks(const engine::GameObject& maskTemplate, const std::string& id,
                                                        std::optional<newMaskData> document) {
    CRC::ShowLoadingPanel.RaiseIfExists(true);
    if (!maskTemplate.GetComponent<FaceMaskController>()) {
        FailLoading("the template '" + maskTemplate.name() + "' is no mask");
        return;
    }
    // This edits the kept template itself, so the changes reach its later instances too. Repeating
    // it is harmless because each fix-up assigns fixed values.
    ApplyCatalogueFixUps(const_cast<engine::GameObject&>(maskTemplate), id);
    const MaskAssets& assets = MaskAssets::Get();
    FaceMaskController& original = MakeInstance(maskTemplate, 0);
    // Added to slot 0 only; the other slots are cloned from this instance and receive it that way.
    original.gameObject().AddComponent<FaceMaskURPConverter>();
    engine::Ref<FaceMaskController> alive(&original);
    original.InitAsOriginal(loadedMaskOriginalSPos, loadedMaskOriginalSRot, assets.alphaMask.get(),
                            assets.alphaMask.get(), nullptr, nullptr, false);
    if (document) {
        SetUpDocument(original, *document, id);
    } else {
        original.SetAsLegacyPrefabMesh();
        // Runs before SpawnMaskCopies so that the copies inherit the changed material.
        ApplyInstanceFixUps(original.gameObject(), id);
        original.InitAsOriginal(loadedMaskOriginalSPos, loadedMaskOriginalSRot, assets.alphaMask.get(),
                                assets.alphaMask.get(), nullptr, nullptr, true);
    }
    // A set-up that fails at once has already removed the instance.
    if (!alive) return;
    original.SetFaceMaskIndex(0);
    if (auto* units = original.GetComponent<FaceActionUnitsController>()) units->SetFaceIndex(0);
    if (!document) {
        // This mask stays on slot 0 alone; the other catalogue masks are copied to all four slots.
        if (id == "189368")
            FinishLoading();
        else
            SpawnMaskCopies();
    }
}

void FaceMaskInstantiateController::ApplyCatalogueFixUps(engine::GameObject& maskTemplate, const std::string& id) {
    auto watchers = maskTemplate.GetComponents<FaceEffectController>();
    // With a threshold of -1000, a reading of 0 or 0.4 is already bigger, so the condition holds
    // at ordinary values.
    const FaceAnimationAction alwaysTrue{ActionUnitType::JawDrop, ConditionType::BiggerThan, -1000, -1000};
    if (id == "189375" && watchers.size() >= 2) {
        watchers[0]->SetEnabled(false);
        if (!watchers[1]->FaceActions.empty()) {
            auto& c = watchers[1]->FaceActions[0];
            c.Condition = ConditionType::BiggerThan;
            c.Value = c.ARkitValue = -1000;
        }
    } else if (id == "189377" && !watchers.empty()) {
        watchers[0]->FaceActions = {alwaysTrue};
    } else if ((id == "189372" || id == "189357") && !watchers.empty() && !watchers[0]->FaceActions.empty()) {
        // Only the AR threshold is replaced; the tracker's Value stays as the template has it.
        watchers[0]->FaceActions[0].ARkitValue = 0.3f;
    }
}

void FaceMaskInstantiateController::ApplyInstanceFixUps(engine::GameObject& instance, const std::string& id) {
    // The renderer sits on the second child, so at least two are required. The material changed is
    // the instance's own copy from TakeOwnAssets, and the template keeps its shader.
    if (id != "189376" || instance.transform().childCount() < 2) return;
    if (auto* renderer = instance.transform().GetChild(1)->gameObject().GetComponent<engine::MeshRenderer>())
        if (auto* material = renderer->sharedMaterial()) material->SetShader(engine::Shader::Find("Standard"));
}

void FaceMaskInstantiateController::InstantinateNewMasksPreview() {
    CRC::ShowLoadingPanel.RaiseIfExists(true);
    std::string error;
    std::optional<newMaskData> document = MaskData::LoadTmpMask(&error);
    // Checked before BeginLoad and RemoveInstances, so without a usable template the mask now on
    // the face stays there.
    if (!newMaskPrefab || !newMaskPrefab->GetComponent<FaceMaskController>()) {
        engine::Log::Error("Mask preview: no user-mask template");
        CRC::ShowLoadingPanel.RaiseIfExists(false);
        return;
    }
    BeginLoad();
    RemoveInstances();
    const MaskAssets& assets = MaskAssets::Get();
    FaceMaskController& original = MakeInstance(*newMaskPrefab, 0);
    engine::Ref<FaceMaskController> alive(&original);
    original.InitAsOriginal(loadedMaskOriginalSPos, loadedMaskOriginalSRot, assets.alphaMask.get(),
                            assets.alphaMask.get(), nullptr, nullptr, false);
    if (document) {
        SetUpDocument(original, *document, std::nullopt);
    } else {
        // Nothing to lay over the template: the panel goes, the bare instance stays.
        engine::Log::Error("Mask preview: the mask being edited cannot be read: " + error);
        loading_ = false;
        CRC::ShowLoadingPanel.RaiseIfExists(false);
    }
    if (!alive) return;
    original.SetFaceMaskIndex(0);
    if (auto* units = original.GetComponent<FaceActionUnitsController>()) units->SetFaceIndex(0);
}

void FaceMaskInstantiateController::SetUpDocument(FaceMaskController& original, const newMaskData& document,
                                                  std::optional<std::string> id) {
    engine::Ref<FaceMaskInstantiateController> self(this);
    const uint64_t ticket = loadTicket_;
    // The set-up runs on the instance and dies with it; the load ends then too.
    original.OnMaskDestroyed.Add([self, ticket] {
        if (self && self->IsCurrent(ticket)) self->AbandonLoad();
    }, this);
    original.StartRoutine(original.SetupNewMask(document, std::move(id), [self, ticket](bool ok, const std::string& why) {
        if (!self || !self->IsCurrent(ticket)) return;
        if (ok)
            self->SpawnMaskCopies();
        else
            self->FailLoading(why);
    }));
}

// Called only after slot 0 is complete, because the copies take over its layers, materials and
// fix-ups as they are at that moment. InitCopy also gets the original's document.
void FaceMaskInstantiateController::SpawnMaskCopies() {
    engine::GameObject* original = currentMasks[0].get();
    if (!original) {
        FailLoading("the mask went away while it was set up");
        return;
    }
    FaceMaskController& first = *original->GetComponent<FaceMaskController>();
    for (int slot = 1; slot < 4; ++slot) {
        FaceMaskController& copy = MakeInstance(*original, slot);
        copy.SetFaceMaskIndex(slot);
        copy.InitCopy(loadedMaskOriginalSPos, loadedMaskOriginalSRot, nullptr, first.GetMaskData());
        if (auto* units = copy.GetComponent<FaceActionUnitsController>()) units->SetFaceIndex(slot);
    }
    FinishLoading();
}

void FaceMaskInstantiateController::FinishLoading() {
    loading_ = false;
    CRC::ShowLoadingPanel.RaiseIfExists(false);
    MaskIniting = false;
}

// Raising the counter makes every callback of earlier loads out of date in one step, without
// having to cancel them.
uint64_t FaceMaskInstantiateController::BeginLoad() {
    loading_ = true;
    return ++loadTicket_;
}

// Does nothing when no load is running, so it can be called at any time and a mask that is fully
// on keeps its ticket.
void FaceMaskInstantiateController::AbandonLoad() {
    if (!loading_) return;
    loading_ = false;
    ++loadTicket_;
    CRC::ShowLoadingPanel.RaiseIfExists(false);
    MaskIniting = false;
}

void FaceMaskInstantiateController::FailLoading(const std::string& why) {
    // Cleared before the instances are removed: if their destruction raises OnMaskDestroyed,
    // AbandonLoad then returns at once instead of ending the same load twice.
    loading_ = false;
    engine::Log::Error("Mask could not be loaded: " + why);
    RemoveInstances();
    currentMaskID.clear();
    if (TrackerMasks) TrackerMasks->masksEnabled = false;
    CRC::MaskRemoved.RaiseIfExists();
    CRC::ShowLoadingPanel.RaiseIfExists(false);
    MaskIniting = false;
    CRC::ShowError.RaiseIfExists(std::nullopt, true);
}

void FaceMaskInstantiateController::RemoveInstances() {
    for (auto& ref : currentMasks) {
        if (engine::GameObject* go = ref.get()) {
            // Has to run while the object still exists, since it releases the meshes, materials
            // and textures the instance owns.
            if (auto* mask = go->GetComponent<FaceMaskController>()) mask->DesroyMaskObjects();
            engine::Object::DestroyImmediate(go);
        }
        ref.reset();
    }
}

void FaceMaskInstantiateController::DestroyCurrentMasks() {
    CRC::MaskRemoved.RaiseIfExists();
    currentMaskID.clear();
    // The load is ended before the instances go, so its pending callbacks are already out of date
    // when the objects disappear.
    AbandonLoad();
    RemoveInstances();
}

void FaceMaskInstantiateController::ReimitMasks() {
    CRC::ShowLoadingPanel.RaiseIfExists(true);
    DestroyCurrentMasks();
    // The id must be empty here, or ProcessMask would take the repeated choice for a second tap
    // and remove the mask.
    currentMaskID.clear();
    ContentSelectedHandler(lastContent);
}

void FaceMaskInstantiateController::SetCallToAction(const std::string& text) {
    if (!callToActionText) return;
    if (text.empty()) {
        callToActionText->SetText("");
        callToActionText->gameObject().SetActive(false);
        return;
    }
    callToActionText->gameObject().SetActive(true);
    callToActionText->SetText(text);
    // The fade runs on the shared executor rather than on this component. Without an executor the
    // text is simply shown and does not fade.
    if (auto* executor = Executor::CoroutineExecutor::Instance()) callToActionCor = executor->Execute(Prompt(text));
}

void FaceMaskInstantiateController::SetCallToAction(const MaskData& record) {
    // The previous prompt is stopped first; otherwise its fade-out would go on changing the label
    // and finally hide the new text.
    if (callToActionCor)
        if (auto* executor = Executor::CoroutineExecutor::Instance()) executor->Stop(callToActionCor);
    SetCallToAction(record.CallToActionText);
}

// Fades the label in, holds it and fades it out again. Alpha follows elapsed time, not frame
// count: halfway through PromptFade it is 0.5 at any frame rate. The label is held in a Ref and
// tested on each use because it can be destroyed during a wait.
engine::Routine FaceMaskInstantiateController::Prompt(std::string) {
    engine::Ref<engine::Text> label = callToActionText;
    auto setAlpha = [label](float a) {
        if (label) label->color = engine::Color{1, 1, 1, a};
    };
    for (double start = engine::Time::time(), t = 0; t < PromptFade; t = engine::Time::time() - start) {
        setAlpha(static_cast<float>(t / PromptFade));
        co_await engine::NextFrame{};
    }
    // The loop stops once t reaches PromptFade, so its last step is below 1; this sets the exact
    // end value, as setAlpha(0) does after the fade-out.
    setAlpha(1);
    co_await engine::WaitForSeconds(PromptHold);
    for (double start = engine::Time::time(), t = 0; t < PromptFade; t = engine::Time::time() - start) {
        setAlpha(static_cast<float>(1 - t / PromptFade));
        co_await engine::NextFrame{};
    }
    setAlpha(0);
    if (label) label->gameObject().SetActive(false);
}

}  // namespace FaceTracker
