#pragma once
// The camera-screen carousel: a snapping list of category labels beside a resizable part holding a
// snapping list of content pages, one per category, filled with tiles from the recently-used store.
// A tile raises the selection event of its kind; dragging the labels or swiping vertically over the
// pages changes the category, which also sets the side panel's buttons and shows the category's tip
// on its first three visits; dragging the resizable part sideways covers or uncovers the labels.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/text.h"
#include "backend/records/recording_content.h"
#include "library/strip/recording_content_ui.h"

namespace NewUI {
class SidePanelHub;
}
class ContainerDef;
class GlobalEvents;
class ModePickingItem;
class ObjectController;

class bottomSLiderController : public engine::Component {
public:
    // Makes every enabled carousel go to the models category.
    static inline engine::StaticEvent<> ExternalOpenModelsPanel;

    // Scene settings.
    engine::Ref<NewUI::SidePanelHub> sidePanelC;
    engine::Ref<engine::ScrollSnap> sliderHolder;  // the content pages
    engine::Ref<engine::ScrollSnap> modePicker;    // the category labels
    engine::Ref<RecordingContentUI> ListItemPref;
    engine::Ref<RCMoreButton> MoreButtomPref;
    engine::Ref<ContainerDef> ContainerPref;
    engine::Ref<ModePickingItem> sideItemPref;
    std::vector<std::string> items;  // category names, in order
    engine::Ref<engine::RectTransform> headsContainer;
    engine::Ref<engine::RectTransform> animationsController;
    engine::Ref<engine::GameObject> animationsPanel;
    engine::Ref<engine::RectTransform> resizablePart;
    // The masked view over the category labels: only the part the resizable part leaves uncovered.
    engine::Ref<engine::RectTransform> labelsView;
    engine::Ref<engine::RectTransform> upDownPanel;  // the handle shown when collapsed
    engine::Ref<engine::Text> catText;
    float offsetVal = 0;
    float SwipeChangeTreshold = 100;  // pixels
    std::string FiltersTooltipPPKey = "tips-filters";
    std::string MasksTooltipPPKey = "tips-masks";
    std::string AvatarTooltipPPKey = "tips-avatars";
    engine::Ref<engine::GameObject> FilterTips, MaskTips, AvatarTips;
    float FilterTipsDuration = 3, MaskTipsDuration = 3, AvatarTipsDuration = 3;

    // Built from the settings.
    std::vector<engine::Ref<ModePickingItem>> sideItems;
    std::vector<engine::Ref<ContainerDef>> Containers;
    int masksContainerIndex = -1, modelsContainerIndex = -1, filtersContainerIndex = -1, avatarsContainerIndex = -1;

    // State.
    float currentYswipeOffset = 0;
    bool swipeChangeStarted = false, swipeChangeMade = false;
    float originalWidth = 0, slideVal = 0, resizablePartParentWidth = 0, upDownPanelWidth = 0;
    bool swipeStarted = false, expanding = false;
    engine::RoutineHandle FIlterTipsC, MaskTipsC, AvatarTipsC;
    bool loaded = false;
    bool spawned = false;
    bool changeBlocked = false;
    int currentMode = -1;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    void AssetsLoaded();
    void SpawnBottomSide();
    void ClearAll();
    void UpdateMode();
    void modeChanging(int page);
    // Applies a category; -1 is the label list's current one; outside the categories nothing.
    void modeChanged(int target);
    void ListUpdateHandler(RecordingContentType kind, bool isNew);
    void OnRCSelected(const RecordingContentPtr& record);
    void DeactivateAllFilterBorders();
    void DeactivateAllMasksBorders();
    void ShowAnimationsPanel(bool show);
    void BlockSliderChange(bool block);
    void SwitchToAvatars();
    void SwitchToModels();
    void ForceHideSide();

    // Gestures of the hub: touch position in pixels, movement in inches.
    void SwipeStart(engine::Vector2 position);
    void Swipe(engine::Vector2 delta);
    void SwipeEnd();
    // Sets the offset, held within its range; nothing before the store has loaded.
    void ResizeRP(float offset);
    float CurrentOffset() const;
    float CollapsedOffset() const { return upDownPanelWidth * 0.5f + 10; }
    engine::Routine ShowPanel(float seconds);
    engine::Routine HidePanel(float seconds);

    void HideAllTips();
    void CheckTipsStatusAndShow(const std::string& key, const engine::Ref<engine::GameObject>& tip,
                                engine::RoutineHandle& timer, float duration);
    engine::Routine AutohideTips(engine::Ref<engine::GameObject> tip, float duration);

    void ClearMasks();
    void ClearModels();
    void ClearHeads();
    void ClearFilters();
    void ClearBodies();
    void ClearAnimations();
    void RespawnMasks(int page);
    void RespawnModels(int page);
    void RespawnFilters(int page);
    void RespawnAvatarBodies(int page);
    void RespawnAvatarHeads();
    void RespawnAvatarAnimations();

    // The tiles of one list, first to last, and its more button.
    struct TileList {
        std::vector<engine::Ref<RecordingContentUI>> tiles;
        engine::Ref<RCMoreButton> more;
    };
    const TileList& masksTiles() const { return masks_; }
    const TileList& modelsTiles() const { return models_; }
    const TileList& filtersTiles() const { return filters_; }
    const TileList& bodiesTiles() const { return bodies_; }
    const TileList& headsTiles() const { return heads_; }
    const TileList& animationsTiles() const { return animations_; }
    bool catTextFlashing() const { return static_cast<bool>(flash_); }

    std::string typeName() const override { return "bottomSLiderController"; }

private:
    void PageChanged(int) { UpdateMode(); }
    void ConnectStore();
    void DisconnectStore();
    static ObjectController* Store();
    engine::RectTransform* PageParent(int page) const;
    void Fill(TileList& list, const RecordingContentList* records, engine::RectTransform* parent,
              void (bottomSLiderController::*resetBorders)(), void (NewUI::SidePanelHub::*more)());
    void Clear(TileList& list);
    static void BordersOff(TileList& list);
    void StartFlash(const std::string& name);
    engine::Routine ShowCategoryTextC();
    void ApplyCategory(const std::string& name, bool newVisit);

    TileList masks_, models_, filters_, bodies_, heads_, animations_;
    engine::Ref<ObjectController> store_;
    engine::Ref<GlobalEvents> gestures_;
    engine::RoutineHandle openingSlide_;
    bool started_ = false;
    engine::RoutineHandle flash_;
};
