/*
 * Builds the carousel's labels, pages and tiles from the store's recently used lists and keeps
 * them current. The store may appear or finish loading before or after the carousel is enabled, so
 * OnEnable and Start both try to connect to it. Once it has loaded, AssetsLoaded builds everything
 * and applies the first category. From then on a list update clears and refills a single tile
 * list, using the page indices noted during the build. The gesture and label events hooked up here
 * lead to the motion and category methods of the same class.
 */
#include "library/carousel/bottom_slider_controller.h"

#include "library/carousel/mode_picking_item.h"
#include "engine/core/log.h"
#include "library/object_controller.h"
#include "hub/complex_recording_controller.h"
#include "ui/input/global_events.h"
#include "hub/mode_hub.h"
#include "hub/side_panel_hub.h"

namespace {
using Kind = RecordingContentType;

// Seconds of the expand when the carousel starts.
constexpr float kOpeningSlideSeconds = 1.6f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}
}  // namespace

// Each subscription made here is undone in OnDisable. A new one needs both halves, or its handler
// would still be called while the carousel is disabled.
void bottomSLiderController::OnEnable() {
    ExternalOpenModelsPanel.Create().Add(this, &bottomSLiderController::SwitchToModels);
    if (auto* e = ModeHub::RemoveFilters.get()) e->Add(this, &bottomSLiderController::DeactivateAllFilterBorders);
    if (auto* e = ModeHub::DestroyAllMasks.get()) e->Add(this, &bottomSLiderController::DeactivateAllMasksBorders);
    if (modePicker) {
        modePicker->OnSelectionPageChanged.Add(this, &bottomSLiderController::PageChanged);
        modePicker->OnSelectionChanging.Add(this, &bottomSLiderController::modeChanging);
    }
    if (GlobalEvents* events = GlobalEvents::Instance()) {
        // The object is remembered so that OnDisable removes the handlers from the one they were
        // added to, whatever Instance returns by then.
        gestures_ = events;
        events->FingerMoveStarted.Add(this, &bottomSLiderController::SwipeStart);
        events->MoveFinger.Add(this, &bottomSLiderController::Swipe);
        events->FingerMoveEnded.Add(this, &bottomSLiderController::SwipeEnd);
    }
    ConnectStore();
}

void bottomSLiderController::Start() {
    if (resizablePart) {
        // These widths are taken before the first slide starts, because ResizeRP computes the
        // part's width from the untouched original and would otherwise build on an already
        // shrunken one.
        originalWidth = resizablePart->rect().width;
        resizablePartParentWidth = resizablePart->parentRect().width;
    }
    // The label list's width becomes the largest offset, so a fully expanded carousel uncovers the
    // labels over exactly their own width.
    if (modePicker)
        if (auto* labels = engine::AsRectTransform(modePicker->transform())) slideVal = labels->rect().width;
    if (upDownPanel) upDownPanelWidth = upDownPanel->rect().width;
    // Tells AssetsLoaded that the sizes have been measured. When the store has already loaded
    // during OnEnable, the slide is left to the line below, since earlier it would work with zero
    // widths.
    started_ = true;
    openingSlide_ = StartRoutine(ShowPanel(kOpeningSlideSeconds));
    if (upDownPanel) upDownPanel->gameObject().SetActive(false);
    if (catText) catText->gameObject().SetActive(false);
    ConnectStore();  // a store made after the carousel was enabled
}

void bottomSLiderController::OnDisable() {
    if (auto* e = ExternalOpenModelsPanel.get()) e->Remove(this, &bottomSLiderController::SwitchToModels);
    if (auto* e = ModeHub::RemoveFilters.get())
        e->Remove(this, &bottomSLiderController::DeactivateAllFilterBorders);
    if (auto* e = ModeHub::DestroyAllMasks.get())
        e->Remove(this, &bottomSLiderController::DeactivateAllMasksBorders);
    if (modePicker) {
        modePicker->OnSelectionPageChanged.Remove(this, &bottomSLiderController::PageChanged);
        modePicker->OnSelectionChanging.Remove(this, &bottomSLiderController::modeChanging);
    }
    if (gestures_) {
        gestures_->FingerMoveStarted.Remove(this, &bottomSLiderController::SwipeStart);
        gestures_->MoveFinger.Remove(this, &bottomSLiderController::Swipe);
        gestures_->FingerMoveEnded.Remove(this, &bottomSLiderController::SwipeEnd);
    }
    gestures_ = nullptr;
    // The end of a drag is no longer heard once the handlers are removed, so a half-finished one
    // must not carry on after the carousel is enabled again.
    swipeStarted = swipeChangeStarted = false;
    DisconnectStore();
}

// Listens to the store once it exists; a store that has already loaded fills the carousel now.
void bottomSLiderController::ConnectStore() {
    // OnEnable and Start both get here. While a store is held the second call returns, so the
    // handlers are not added twice.
    if (store_ || !ObjectController::instance) return;
    store_ = ObjectController::instance;
    store_->allLoaded.Add(this, &bottomSLiderController::AssetsLoaded);
    store_->listUpdated.Add(this, &bottomSLiderController::ListUpdateHandler);
    // The loaded test keeps a carousel that is enabled again from going back to the first
    // category.
    if (store_->isLoaded && !loaded) AssetsLoaded();
}

void bottomSLiderController::DisconnectStore() {
    if (store_) {
        store_->allLoaded.Remove(this, &bottomSLiderController::AssetsLoaded);
        store_->listUpdated.Remove(this, &bottomSLiderController::ListUpdateHandler);
    }
    store_ = nullptr;
}

void bottomSLiderController::AssetsLoaded() {
    // Set first, because both ResizeRP and SpawnBottomSide return early while it is false.
    loaded = true;
    // An opening slide that ran its course before the store loaded moved nothing: it runs now.
    if (started_ && !openingSlide_) openingSlide_ = StartRoutine(ShowPanel(kOpeningSlideSeconds));
    SpawnBottomSide();
    // modeChanged(-1) takes its page from the picker, so the picker is sent to the first label
    // beforehand.
    if (modePicker) modePicker->GoToScreen(0);
    modeChanged(-1);
}

// Runs once until ClearAll resets spawned. Labels and pages that already exist are kept, so a
// second build makes only the missing ones and fills the tiles anew.
void bottomSLiderController::SpawnBottomSide() {
    if (!loaded || spawned) return;
    const size_t count = items.size();
    if (sideItems.size() < count) sideItems.resize(count);
    if (Containers.size() < count) Containers.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const int page = static_cast<int>(i);
        if (!sideItems[i] && sideItemPref && modePicker) {
            auto& label = engine::GameObject::Instantiate(sideItemPref->gameObject());
            label.SetName(items[i]);
            label.SetActive(true);
            sideItems[i] = label.GetComponent<ModePickingItem>();
            if (sideItems[i]) sideItems[i]->InitItem(items[i], false);
            modePicker->AddChild(label);
        }
        if (!Containers[i] && ContainerPref && sliderHolder) {
            auto& pageObject = engine::GameObject::Instantiate(ContainerPref->gameObject());
            pageObject.SetName(items[i]);
            pageObject.SetActive(true);
            Containers[i] = pageObject.GetComponent<ContainerDef>();
            if (Containers[i]) Containers[i]->name = items[i];
            sliderHolder->AddChild(pageObject);
        }
        const std::string& name = items[i];
        // Lists are matched to pages by name, so the order of items is free: {"Models", "Masks"}
        // gives models page 0 and masks page 1. A category that is not listed keeps its index of
        // -1, which PageParent and the SwitchTo methods take as no page.
        if (name == "Filters") {
            RespawnFilters(page);
            filtersContainerIndex = page;
        } else if (name == "Masks") {
            RespawnMasks(page);
            masksContainerIndex = page;
        } else if (name == "Models") {
            RespawnModels(page);
            modelsContainerIndex = page;
        } else if (name == "Avatars") {
            RespawnAvatarBodies(page);
            // Heads and animations go into containers of their own from the scene settings, so
            // unlike the bodies they take no page number.
            RespawnAvatarHeads();
            RespawnAvatarAnimations();
            ShowAnimationsPanel(false);
            avatarsContainerIndex = page;
        }
    }
    spawned = true;
    // What each page shows: cleared tiles are switched off until the end of their frame.
    std::string counts;
    for (size_t i = 0; i < count; ++i) {
        size_t shown = 0;
        if (const auto* row = PageParent(static_cast<int>(i)))
            for (const auto* child : row->children()) shown += child->gameObject().activeSelf();
        counts += (i ? ", " : " ") + items[i] + " " + std::to_string(shown);
    }
    engine::Log::Info("Carousel pages:" + counts);
}

// Empties the tile lists but leaves labels, pages and page indices in place. Resetting spawned is
// what lets SpawnBottomSide fill the lists again.
void bottomSLiderController::ClearAll() {
    ClearMasks();
    ClearModels();
    ClearBodies();
    ClearHeads();
    ClearAnimations();
    ClearFilters();
    spawned = false;
}

void bottomSLiderController::ListUpdateHandler(RecordingContentType kind, bool isNew) {
    // Before the build there are no tiles to replace, and SpawnBottomSide will read the lists as
    // they stand by then.
    if (!isNew || !spawned) return;
    switch (kind) {
        case Kind::Mask:
            // Clearing comes first because Fill only appends; without it the old tiles would stay
            // beside the new ones.
            ClearMasks();
            RespawnMasks(masksContainerIndex);
            break;
        case Kind::Object:
            ClearModels();
            RespawnModels(modelsContainerIndex);
            break;
        case Kind::AvatarHead:
            ClearHeads();
            RespawnAvatarHeads();
            break;
        default: break;
    }
}

void bottomSLiderController::OnRCSelected(const RecordingContentPtr& record) {
    if (record) ComplexRecordingController::RaiseSelectionFor(*record);
}

// The lists are read from the scene's store even while the carousel is off and not listening.
ObjectController* bottomSLiderController::Store() { return ObjectController::instance.get(); }

// Gives null for a negative index, one past the end, or a page that was not created. Fill takes a
// null parent as nothing to do, so callers need no check of their own.
engine::RectTransform* bottomSLiderController::PageParent(int page) const {
    if (page < 0 || page >= static_cast<int>(Containers.size()) || !Containers[page]) return nullptr;
    return Containers[page]->container.get();
}

// Appends a tile for each usable record in list order and then the more button, so the button ends
// up last. Both member pointers may be null: without resetBorders the tiles get an empty reset
// function, and without more there is no button.
void bottomSLiderController::Fill(TileList& list, const RecordingContentList* records, engine::RectTransform* parent,
                                  void (bottomSLiderController::*resetBorders)(),
                                  void (NewUI::SidePanelHub::*more)()) {
    if (!parent || !records) return;
    // The tile callbacks hold this Ref and test it, rather than a bare this, because a tap may
    // come when the carousel no longer exists.
    engine::Ref<bottomSLiderController> self(this);
    std::function<void()> reset;
    if (resetBorders)
        reset = [self, resetBorders] {
            if (self) (self.get()->*resetBorders)();
        };
    for (const auto& record : *records) {
        if (!record || !ListItemPref) continue;
        auto& go = engine::GameObject::Instantiate(ListItemPref->gameObject(), parent);
        go.SetName(record->id);
        auto* tile = go.GetComponent<RecordingContentUI>();
        if (!tile) continue;
        if (Store()) tile->srControll = Store()->srControll;
        tile->Init(record, [self](const RecordingContentPtr& r) { if (self) self->OnRCSelected(r); }, reset);
        list.tiles.emplace_back(tile);
    }
    if (!more || !MoreButtomPref) return;
    auto& go = engine::GameObject::Instantiate(MoreButtomPref->gameObject(), parent);
    go.SetActive(true);
    auto* button = go.GetComponent<RCMoreButton>();
    if (!button) return;
    engine::Ref<NewUI::SidePanelHub> side = sidePanelC;
    button->InitButton([side, more] {
        if (side) (side.get()->*more)();
    });
    list.more = button;
}

// Tiles go at the end of the frame (a tile may be running its own tap), hidden until then.
void bottomSLiderController::Clear(TileList& list) {
    for (auto& tile : list.tiles)
        if (tile) {
            tile->gameObject().SetActive(false);
            engine::Object::Destroy(&tile->gameObject());
        }
    // The references are dropped at once although the objects last until the end of the frame, so
    // a Fill in the same frame starts from an empty list.
    list.tiles.clear();
    if (list.more) {
        list.more->gameObject().SetActive(false);
        engine::Object::Destroy(&list.more->gameObject());
    }
    list.more = nullptr;
}

void bottomSLiderController::BordersOff(TileList& list) {
    for (auto& tile : list.tiles)
        if (tile) tile->DeactivateBorder();
}

void bottomSLiderController::ClearMasks() { Clear(masks_); }
void bottomSLiderController::ClearModels() { Clear(models_); }
void bottomSLiderController::ClearHeads() { Clear(heads_); }
void bottomSLiderController::ClearFilters() { Clear(filters_); }
void bottomSLiderController::ClearBodies() { Clear(bodies_); }
void bottomSLiderController::ClearAnimations() { Clear(animations_); }

// Filters are the one list without a more button, hence the final null. With no store the list
// pointer is null as well and Fill returns at once.
void bottomSLiderController::RespawnFilters(int page) {
    Fill(filters_, Store() ? &Store()->LastUsedFilters : nullptr, PageParent(page),
         &bottomSLiderController::DeactivateAllFilterBorders, nullptr);
}

void bottomSLiderController::RespawnMasks(int page) {
    Fill(masks_, Store() ? &Store()->LastUsedMasks : nullptr, PageParent(page),
         &bottomSLiderController::DeactivateAllMasksBorders, &NewUI::SidePanelHub::SearchMasks);
}

// Models pass no border reset, so their tiles get an empty function, as do those of bodies, heads
// and animations.
void bottomSLiderController::RespawnModels(int page) {
    Fill(models_, Store() ? &Store()->LastUsedModels : nullptr, PageParent(page), nullptr,
         &NewUI::SidePanelHub::SearchModels);
}

void bottomSLiderController::RespawnAvatarBodies(int page) {
    Fill(bodies_, Store() ? &Store()->LastUsedAvatarBodies : nullptr, PageParent(page), nullptr,
         &NewUI::SidePanelHub::SearchBody);
}

void bottomSLiderController::RespawnAvatarHeads() {
    Fill(heads_, Store() ? &Store()->LastUsedAvatarHeads : nullptr, headsContainer.get(), nullptr,
         &NewUI::SidePanelHub::SearchHead);
}

void bottomSLiderController::RespawnAvatarAnimations() {
    Fill(animations_, Store() ? &Store()->LastUsedAvatarAnimations : nullptr, animationsController.get(), nullptr,
         &NewUI::SidePanelHub::SearchAnimations);
}

void bottomSLiderController::DeactivateAllFilterBorders() { BordersOff(filters_); }

void bottomSLiderController::DeactivateAllMasksBorders() {
    engine::Log::Info("Masks deactivate");
    BordersOff(masks_);
}

// The animations panel and the resizable part take turns. While the panel is shown the part is
// inactive, and SwipeStart then begins no vertical category change.
void bottomSLiderController::ShowAnimationsPanel(bool show) {
    if (resizablePart) resizablePart->gameObject().SetActive(!show);
    SetActive(animationsPanel, show);
}

// Moves only the label list; the page, buttons and tip follow when the picker reports its new
// page. Before the build, or without an avatars category, the index is -1 and nothing happens.
void bottomSLiderController::SwitchToAvatars() {
    if (modePicker && avatarsContainerIndex >= 0) modePicker->GoToScreen(avatarsContainerIndex);
}

void bottomSLiderController::SwitchToModels() {
    if (modePicker && modelsContainerIndex >= 0) modePicker->GoToScreen(modelsContainerIndex);
}
