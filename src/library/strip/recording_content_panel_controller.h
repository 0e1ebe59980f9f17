/*
 * Holds the strip's mask and filter records, the scene objects it switches and the handle of the
 * slide that moves the category buttons. The press handlers start that slide and leave the row
 * change to its end, so the category reported here lags behind the press. Selections and category
 * changes go out through the events of StripEvents, which are raised without an instance.
 */
#pragma once
// The camera screen's content strip: a row of category buttons (masks, filters, objects) with an
// exit button; a category slides that row out and the row of its tiles in, back returns. It hides
// while a video records and tells listeners which category it shows.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "backend/records/recording_content.h"
#include "hub/strip_events.h"

namespace Backend {
class Sticker3DRequestController;
}
namespace FaceTracker {
class FaceMasksUIController;
class TrackerBasic;
}  // namespace FaceTracker
class ARInstantiateController;
class ObjectPlacingIn2DManager;
class PickingHub;
class QuestionPanel;
class RecordingButton;
class RecordingContentScrollView;

class RecordingContentPanelController : public engine::Component, public StripEvents {
public:

    // Handed to the scroll view by pointer, which appends stored masks missing from it;
    // UpdateMasksList starts it afresh.
    RecordingContentList masks;
    // Kept in the order AppendFilterRecords gives; the scroll view does not sort filters by use.
    RecordingContentList filters;
    engine::Ref<engine::RectTransform> mainButtons;
    engine::Ref<engine::Button> masksButton, filtersButton, objectsButton;
    engine::Ref<engine::Button> modesSwitchObjectsButton, modesSwitchMasksButton;
    engine::Ref<engine::Button> modesSwitchBackButton;
    engine::Ref<engine::Button> exitButton;
    engine::Ref<RecordingContentScrollView> recordingContentScrollView;
    // Time of one button slide, whatever the distance left; 0 or less moves at once.
    float panelMovingTime = 1;
    engine::Ref<engine::GameObject> loadingPanel, downloadgPanel;
    engine::Ref<PickingHub> pickingController;
    engine::Ref<FaceTracker::TrackerBasic> TrackerMasks;
    engine::Ref<Backend::Sticker3DRequestController> srController;
    engine::Ref<FaceTracker::FaceMasksUIController> fmUIController;
    engine::Ref<ARInstantiateController> arInst;
    engine::Ref<ObjectPlacingIn2DManager> o2dPManager;
    engine::Ref<RecordingButton> recordingButton;
    engine::Ref<QuestionPanel> fromArPanel;
    // Both are x positions set in Awake, hiddenPosition being one screen width to the right of
    // defaultPosition.
    float hiddenPosition = 0, defaultPosition = 0;
    // Read by ObjectsPressed; cleared by MaskButtonAction and disableAutoAR.
    bool isOpeningARposible = true;
    // Changes when a row has arrived or left, not at the press; None after a disable too.
    RecordingContentType currentRecordingContent = RecordingContentType::None;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateMasksList();
    void UpdateFiltersList();
    void MaskButtonAction();
    void OnMasksUpdatedHandler();
    // Slides the category row back in.
    void Show();
    // Hides buttons and row with no slide, as when a video starts.
    void Disable();
    void Show3DObjectsPanel();
    void ShowModel(const RecordingContentPtr& content);
    void ShowMask(const RecordingContentPtr& content);
    void disableAutoAR() { isOpeningARposible = false; }
    void showDownloadPanel();
    void showLoadingPanel(bool on);
    RecordingContentType CurrentRecordingContent() const { return currentRecordingContent; }

    std::string typeName() const override { return "RecordingContentPanelController"; }

private:
    void MasksPressed();
    void ObjectsPressed();
    void FiltersPressed();
    void BackPressed();
    // Category row out, then `then`.
    void HideMainButtons(std::function<void()> then);
    // `then` may be null; it runs once the buttons are back and the row's panel is off.
    void ShowMainButtons(std::function<void()> then);
    void ShowRow(RecordingContentList* list, RecordingContentType shown);
    void SetButton(const engine::Ref<engine::Button>& button, bool on);
    static void OnContentSelectedRaise(const RecordingContentPtr& content);

    // One handle for both directions, so the buttons are not pulled two ways at once.
    engine::RoutineHandle slide_;
    bool wired_ = false;
};
