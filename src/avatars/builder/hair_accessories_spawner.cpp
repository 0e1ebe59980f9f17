/*
 * Keeps the hair panel's row of cells, the chosen hair and colour, and the models hanging on the
 * head in step. A choice from a cell or from the library search removes the old hair, then loads
 * the new model asynchronously and hangs it on the current head with the current colour.
 * `spawnLocked` spans that load, and choices made meanwhile are ignored. Event handlers are
 * attached while the panel is shown and detached when it is hidden or the component destroyed.
 * `Start` must have run before the row can be filled.
 */
#include "avatars/builder/hair_accessories_spawner.h"

#include <charconv>
#include <string>

#include "avatars/builder/builder_camera.h"
#include "avatars/builder/builder_lists.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/compose/body_assets.h"
#include "avatars/head/accessories_physics_controller.h"
#include "avatars/head/accessory_follow.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/virtual_bones.h"
#include "backend/sticker_loading_tool.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gltf/gltf_importer.h"
#include "engine/gui/layout_rebuilder.h"
#include "engine/gui/rect_transform.h"
#include "engine/physics/layer_mask.h"
#include "backend/records/recording_content.h"
#include "library/search/search_panel_controller.h"
#include "hub/complex_recording_controller.h"
#include "ui/colours/color_picker_controller.h"

namespace Velmorant::Avatars {

namespace {
using Backend::Object3DLoadingTool;
using Hub = ComplexRecordingController;

engine::Ref<ARFaceAccessoriesSpawner>& First() {
    static engine::Ref<ARFaceAccessoriesSpawner> first;
    return first;
}

// Both values stand for a bald head: -1 is the id of the no-hair cell, and `SpawnModel` looks up a
// file only for ids above 0.
bool IsNoHair(int64_t id) { return id == -1 || id == 0; }

// The whole text must be one number in range: "42" gives 42, while "42a", an empty text or an
// overflowing number gives nothing.
std::optional<int64_t> ParseId(const std::string& text) {
    int64_t id = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, id);
    if (ec != std::errc{} || at != end || text.empty()) return std::nullopt;
    return id;
}
}  // namespace

ARFaceAccessoriesSpawner* ARFaceAccessoriesSpawner::Instance() { return First().get(); }

void ARFaceAccessoriesSpawner::Awake() {
    // A duplicate removes its whole object and leaves before touching the shared reference.
    // `Start` makes the same check, since destruction may not be immediate.
    if (First() && First().get() != this) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    First() = this;
    if (!defaultHairColors.empty()) currentColor = defaultHairColors.front();
}

void ARFaceAccessoriesSpawner::Start() {
    if (First().get() != this) return;
    items.clear();
    // The limit is set before loading so that it already holds for the stored list.
    recent_.maxRecentCount = maxRecentCount;
    recent_.Load(DefaultHairstilesID);
    started_ = true;
}

void ARFaceAccessoriesSpawner::OnDestroy() {
    // Handlers exist only while the panel is shown. The check below keeps a destroyed duplicate
    // from clearing the reference to the first spawner.
    if (shown_) Listen(false);
    ClearItems();
    if (First().get() == this) First() = nullptr;
}

// --- panel -------------------------------------------------------------------------------------

void ARFaceAccessoriesSpawner::Listen(bool on) {
    // Adding and removing must name the same handlers, and calls must come in pairs. Callers use
    // `shown_` to ensure this, as a second add could make one pick run twice.
    if (colorPicker) {
        if (on) {
            colorPicker->OnColorPicked.Add(this, &ARFaceAccessoriesSpawner::SetColor);
            colorPicker->OnColorPickedPreview.Add(this, &ARFaceAccessoriesSpawner::PreviewColor);
        } else {
            colorPicker->OnColorPicked.Remove(this, &ARFaceAccessoriesSpawner::SetColor);
            colorPicker->OnColorPickedPreview.Remove(this, &ARFaceAccessoriesSpawner::PreviewColor);
        }
    }
    if (auto* selected = Hub::AvatarHairSelected.get()) {
        if (on) selected->Add(this, &ARFaceAccessoriesSpawner::ExternalLoadHair);
        else selected->Remove(this, &ARFaceAccessoriesSpawner::ExternalLoadHair);
    }
}

void ARFaceAccessoriesSpawner::ShowPanel(bool show) {
    ShowObject(colorBtn, show);
    if (show) {
        // Showing an already shown panel skips the picker setup and the handlers but still
        // rebuilds the row, so newly saved hairstyles appear.
        if (!shown_) {
            if (colorPicker) {
                colorPicker->SpawnColors(true, false, false, false, defaultHairColors, engine::Color::white);
                colorPicker->Initialize({currentColor}, 1, nullptr);
            }
            Listen(true);
            shown_ = true;
        }
        ShowObject(panel, true);
        SpawnHairstyleOptions();
        return;
    }
    if (shown_) {
        Listen(false);
        if (colorPicker) colorPicker->HideColorPanel(true);
    }
    shown_ = false;
    // Closing the search also gives the camera controls back, so it must happen here if the panel
    // is hidden while the search is open.
    if (searchOpen_) CloseSearchHair();
    if (cancelPreviews) cancelPreviews();
    ClearItems();
    ShowObject(panel, false);
}

// The old cells leave the row at once (destroying ends with the frame), so the new ones are laid
// out where they show in the frame they are made.
void ARFaceAccessoriesSpawner::ClearItems() {
    for (auto& item : items)
        if (item) {
            item->Clear();
            item->gameObject().SetActive(false);
        }
    DestroyAll(items);
}

PresetListItem& ARFaceAccessoriesSpawner::HairCell(int64_t id) {
    PresetListItem& cell = SpawnFrom(cellTemplate, optionsContainer.get(), IsNoHair(id) ? "NoHair" : "Hair-" + std::to_string(id));
    cell.InitHairOption(IsNoHair(id) ? "No hair" : "Hair " + std::to_string(id), FacePart::Hair, id, currentColor,
                        [this](int64_t chosen) { OptionSelected(chosen); });
    return cell;
}

void ARFaceAccessoriesSpawner::SpawnHairstyleOptions() {
    if (!started_ || !cellTemplate) return;
    ClearItems();
    // The no-hair cell comes first and the search cell last. `InsertOption` relies on this order
    // when it picks the cell to drop and the place for the new one.
    PresetListItem& none = HairCell(-1);
    none.Highlight(IsNoHair(currentHairID));
    items.emplace_back(&none);
    for (int64_t id : recent_.ids()) {
        if (!Object3DLoadingTool::IsHairSaved(id)) continue;  // kept in the list
        PresetListItem& cell = HairCell(id);
        cell.Highlight(id == currentHairID);
        items.emplace_back(&cell);
    }
    if (searchCellTemplate) {
        PresetListItem& more = SpawnFrom(searchCellTemplate, optionsContainer.get(), "SearchMore");
        more.InitMoreOption("Search More\nStyles", [this](int64_t id) { OpenSearchHair(id); });
        items.emplace_back(&more);
        searchCell_ = &more;
    }
    if (auto* rect = engine::AsRectTransform(optionsContainer.get()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void ARFaceAccessoriesSpawner::OptionSelected(int64_t id) {
    // A second load started now could leave two hairstyles on the head, because the old hair is
    // removed before the load and not when it ends.
    if (spawnLocked) return;
    if (VirtualBones* bones = Bones()) bones->DestroyAllHair();
    // For a no-hair id this finds no file and just releases the lock, so the removal above is the
    // whole effect.
    SpawnModel(FacePart::Hair, id);
    if (IsNoHair(id)) {
        currentHairID = -1;
    } else {
        currentHairID = id;
        recent_.UpdateRecent(id);
    }
    // The search cell's -1 is no hairstyle.
    for (auto& item : items)
        if (item && item != searchCell_) item->Highlight(item->GetID() == id);
    if (spawnPreviewHair) spawnPreviewHair();
}

void ARFaceAccessoriesSpawner::InsertOption(int64_t id) {
    if (!cellTemplate) return;
    // Makes room by dropping the cell before the search cell, so the row keeps its length. With
    // cells none, 7, 9, search, inserting 12 gives none, 12, 7, search. A row of just the no-hair
    // and search cells loses nothing and grows to three.
    if (items.size() > 2) {
        auto at = items.end() - 2;
        if (*at) {
            (*at)->Clear();
            (*at)->gameObject().SetActive(false);
            engine::Object::Destroy(&(*at)->gameObject());
        }
        items.erase(at);
    }
    PresetListItem& cell = HairCell(id);
    // Places the cell on screen right after the no-hair cell, matching its position in `items`
    // below.
    cell.transform().SetSiblingIndex(1);
    // The minimum keeps the position valid when the row has not been filled yet and `items` is
    // empty.
    items.insert(items.begin() + std::min<size_t>(1, items.size()), &cell);
    if (auto* rect = engine::AsRectTransform(optionsContainer.get()))
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void ARFaceAccessoriesSpawner::OpenSearchHair(int64_t) {
    if (!searchPanel) return;
    // Opening again while the search is open must not add the handler twice, since closing removes
    // it once.
    if (!searchOpen_) searchPanel->OnHidden.Add(this, &ARFaceAccessoriesSpawner::CloseSearchHair);
    searchOpen_ = true;
    searchPanel->ShowSearchPanel(Backend::SearchTypes::avatarHair, {Backend::SearchTypes::avatarHair}, {}, {});
    if (cameraController) cameraController->DeactivateCameraControlls();
}

void ARFaceAccessoriesSpawner::CloseSearchHair() {
    // Runs both as the panel's hidden handler and by direct call. The state is read before it is
    // cleared, and the handler is removed before the panel is hidden, so that hiding cannot lead
    // back into this method.
    const bool wasOpen = searchOpen_;
    searchOpen_ = false;
    if (searchPanel) {
        if (wasOpen) searchPanel->OnHidden.Remove(this, &ARFaceAccessoriesSpawner::CloseSearchHair);
        if (searchPanel->searchShown()) searchPanel->HideSearchPanel();
    }
    if (cameraController) cameraController->ActivateCameraControlls();
}

void ARFaceAccessoriesSpawner::ExternalLoadHair(const RecordingContent& content) {
    // The cell is inserted first so that the selection finds it and highlights it. An id that is
    // not a number selects nothing, but the search still closes.
    if (const auto id = ParseId(content.id)) {
        InsertOption(*id);
        OptionSelected(*id);
    }
    CloseSearchHair();
}

// --- colour ------------------------------------------------------------------------------------

void ARFaceAccessoriesSpawner::SetColor(std::vector<std::optional<engine::Color>> colors) {
    // An empty list or an empty first entry keeps the present colour. The row is rebuilt either
    // way, because cells take the hair colour when they are made.
    if (!colors.empty() && colors.front()) {
        PreviewColor(*colors.front(), 0);
        currentColor = *colors.front();
    }
    if (updatePreviewHairColor) updatePreviewHairColor();
    SpawnHairstyleOptions();
}

void ARFaceAccessoriesSpawner::PreviewColor(engine::Color color, int hair) {
    // Stored even when there is no head or hair to recolour, so the next model loaded gets this
    // colour.
    currentColor = color;
    if (VirtualBones* bones = Bones())
        if (ARFaceAccesoriesBonesController* attached = bones->GetAttachedHair(hair)) attached->SetColor(color);
}

// Changes only the stored colour; hair already on the head keeps its own until it is recoloured or
// replaced.
void ARFaceAccessoriesSpawner::ResetColor() {
    currentColor = defaultHairColors.empty() ? engine::Color::black : defaultHairColors.front();
}

// --- loading onto the head ---------------------------------------------------------------------

engine::Transform* ARFaceAccessoriesSpawner::HeadRoot() const {
    // Asked anew at each use instead of being kept, as the controller may have no head or a
    // different one by the next call.
    AvatarFaceBuilderController* head = faceBuilderController ? faceBuilderController->GetCurrentHead() : nullptr;
    return head ? &head->transform() : nullptr;
}

VirtualBones* ARFaceAccessoriesSpawner::Bones() const {
    AvatarFaceBuilderController* head = faceBuilderController ? faceBuilderController->GetCurrentHead() : nullptr;
    return head ? head->GetVirtualBones() : nullptr;
}

void ARFaceAccessoriesSpawner::SpawnModel(FacePart part, std::optional<int64_t> id, std::function<void()> loaded) {
    // The path overload releases this lock when there is nothing to load: a part other than hair,
    // no id, an id of 0 or below, or a hairstyle without a file.
    spawnLocked = true;
    std::optional<std::filesystem::path> path;
    if (part == FacePart::Hair && id && *id > 0) path = Object3DLoadingTool::getHairGLTForGLB(*id);
    SpawnModel(path.value_or(std::filesystem::path{}), std::move(loaded));
}

void ARFaceAccessoriesSpawner::SpawnModel(const std::filesystem::path& path, std::function<void()> loaded) {
    auto* store = Object3DLoadingTool::Instance();
    if (path.empty() || !store) {
        spawnLocked = false;
        return;
    }
    spawnLocked = true;
    // The load may finish after the builder's head went: it then attaches to nothing.
    engine::Ref<ARFaceAccessoriesSpawner> self(this);
    engine::Ref<engine::Transform> head(HeadRoot());
    store->LoadModelAsync(path, [self, head, loaded = std::move(loaded)](const engine::GltfImport& import) {
        // Each way out of a load must release the lock, or `OptionSelected` would ignore every
        // later choice. An import that cannot be used is destroyed here, since no head takes it
        // over.
        if (!self || !head || !import.ok()) {
            if (!import.ok()) engine::Log::Error("Head builder hair: " + import.error());
            StickerLoadingTool::DestroyImportedModel(import);
            if (self) self->spawnLocked = false;
            return;
        }
        if (loaded) loaded();
        self->HairModelLoaded(import);
    });
}

void ARFaceAccessoriesSpawner::HairModelLoaded(const engine::GltfImport& import) {
    // The head is looked up again because the load ended later than it began. Without a head or a
    // model root, the import is destroyed and the lock released.
    engine::Transform* root = HeadRoot();
    engine::GameObject* hair = import.root().get();
    if (!root || !hair) {
        StickerLoadingTool::DestroyImportedModel(import);
        spawnLocked = false;
        return;
    }
    hair->AddComponent<BodyAssets>().assets = import.assets();
    // False keeps the model's local placement, so it sits relative to the head instead of holding
    // its world position.
    hair->transform().SetParent(root, false);
    hair->AddComponent<AccessoriesPhysicsController>();
    FollowHead(*hair, Bones(), currentColor, false, HeadItem::Hair);
    const int layer = engine::LayerMask::NameToLayer("AvatarFaceBuilder");
    // A negative number means the project has no layer of that name; the hair then keeps the layer
    // it was imported with.
    if (layer >= 0) StickerLoadingTool::recursiveChangeLayer(hair->transform(), layer);
    spawnLocked = false;
}

// Copies a scene template at once, so it needs no lock and has no callback. The material argument
// is ignored.
void ARFaceAccessoriesSpawner::SpawnModel(engine::GameObject* accessoryTemplate, engine::Material*, bool morphAccessory) {
    engine::Transform* root = HeadRoot();
    if (!accessoryTemplate || !root) return;
    engine::GameObject& copy = engine::GameObject::Instantiate(*accessoryTemplate, root);
    // The copy is switched on explicitly, because a template kept inactive in the scene would give
    // an inactive copy.
    copy.SetActive(true);
    // Seen by the cameras that see the head.
    StickerLoadingTool::recursiveChangeLayer(copy.transform(), root->gameObject().layer);
    // The kind given here separates hair from morph accessories, which are removed by separate
    // calls, so replacing one can leave the other in place.
    FollowHead(copy, Bones(), currentColor, true, morphAccessory ? HeadItem::MorphAccessory : HeadItem::Hair);
}

void ARFaceAccessoriesSpawner::SpawnMorphAccessorie(engine::GameObject* accessoryTemplate, int64_t morphID) {
    // The id is stored and the old accessory removed even when the new morph has no template, so a
    // morph without an accessory leaves none on the head.
    currentMorphAccessoriesID = morphID;
    if (VirtualBones* bones = Bones()) bones->DestroyAllMorphAccessories();
    SpawnModel(accessoryTemplate, nullptr, true);
}

void ARFaceAccessoriesSpawner::DestroyMorphAccessories() {
    if (VirtualBones* bones = Bones()) bones->DestroyAllMorphAccessories();
    currentMorphAccessoriesID = -1;
}

// Swaps only the model on the head. `currentHairID`, the recent list and the highlighted cell stay
// as they are, so the user's own choice can still be read afterwards.
void ARFaceAccessoriesSpawner::SpawnHairForPreviewGeneration(int64_t id, std::function<void()> loaded) {
    if (VirtualBones* bones = Bones()) bones->DestroyAllHair();
    SpawnModel(FacePart::Hair, id, std::move(loaded));
}

void ARFaceAccessoriesSpawner::SpawnHairForPreviewGeneration(const std::filesystem::path& model,
                                                             std::function<void()> loaded) {
    if (VirtualBones* bones = Bones()) bones->DestroyAllHair();
    SpawnModel(model, std::move(loaded));
}

}  // namespace Velmorant::Avatars
