/*
 * Switches the camera screen between the category buttons and the row of tiles. A category press
 * slides the buttons out, and the end of that slide has the scroll view bring its row in; the
 * category is recorded and announced when the row has arrived. Going back runs through the scroll
 * view's Hide, which calls Show here once the row is out. Both directions of the button slide
 * share slide_, so starting one stops the other.
 */
#include "library/strip/recording_content_panel_controller.h"

#include <algorithm>

#include "arworld/ar_instantiate_controller.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "capture/shutter/recording_button.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/gfx/texture2d.h"
#include "facetracking/catalogue/mask_data.h"
#include "facetracking/masks/face_masks_ui_controller.h"
#include "facetracking/tracker/tracker_basic.h"
#include "backend/records/content_id.h"
#include "library/content_records.h"
#include "library/strip/horizontal_slide.h"
#include "library/strip/recording_content_scroll_view.h"
#include "hub/picking_hub.h"
#include "ui/popups/question_panel.h"

namespace {
using Kind = RecordingContentType;
}

// Takes the buttons' resting x from the scene, so mainButtons must stand at its resting place when
// this runs. The hidden x lies one screen width to the right: resting at 20 on a width of 1080
// gives 1100.
void RecordingContentPanelController::Awake() {
    OnContentSelected.Create();
    OnShowedContent.Create();
    onMovingBackToMenu.Create();
    UpdateMasksList();
    UpdateFiltersList();
    if (mainButtons) defaultPosition = mainButtons->anchoredPosition().x;
    hiddenPosition = defaultPosition + static_cast<float>(engine::Screen::width());
    // The lists and positions above are refreshed on a repeated Awake, but the click handlers are
    // added once; a second set would run each press twice.
    if (wired_) return;
    wired_ = true;
    engine::Ref<RecordingContentPanelController> self(this);
    auto wire = [&](const engine::Ref<engine::Button>& button, void (RecordingContentPanelController::*action)()) {
        if (button) button->onClick.Add([self, action] {
            if (self) (self.get()->*action)();
        });
    };
    wire(masksButton, &RecordingContentPanelController::MasksPressed);
    wire(objectsButton, &RecordingContentPanelController::ObjectsPressed);
    wire(filtersButton, &RecordingContentPanelController::FiltersPressed);
    wire(modesSwitchBackButton, &RecordingContentPanelController::BackPressed);
}

// Subscribes for as long as the component is enabled, matched by OnDisable, and puts the strip in
// its starting state without a slide: buttons at rest, back button off, row out of sight.
void RecordingContentPanelController::OnEnable() {
    if (recordingButton) {
        recordingButton->onVideoButtonPressed.Add(this, &RecordingContentPanelController::Disable);
        recordingButton->onVideoButtonReleased.Add(this, &RecordingContentPanelController::Show);
    }
    FaceMasksData::OnFaceMasksUpdated->Add(this, &RecordingContentPanelController::OnMasksUpdatedHandler);
    if (mainButtons) {
        SetAnchoredX(*mainButtons, defaultPosition);
        mainButtons->gameObject().SetActive(true);
    }
    SetButton(modesSwitchBackButton, false);
    SetButton(exitButton, true);
    if (recordingContentScrollView) recordingContentScrollView->HideInFrame();
}

void RecordingContentPanelController::OnDisable() {
    // Reset without raising an event, so a listener that needs the category after a disable has to
    // ask for it.
    currentRecordingContent = Kind::None;
    if (recordingButton) {
        recordingButton->onVideoButtonPressed.Remove(this, &RecordingContentPanelController::Disable);
        recordingButton->onVideoButtonReleased.Remove(this, &RecordingContentPanelController::Show);
    }
    if (auto* e = FaceMasksData::OnFaceMasksUpdated.get())
        e->Remove(this, &RecordingContentPanelController::OnMasksUpdatedHandler);
}

// Rebuilds the list from the catalogue, most recently used first; the stable sort keeps catalogue
// order between equal times. Clearing also drops the stored masks that the scroll view appended to
// this list, and its next Show finds them again.
void RecordingContentPanelController::UpdateMasksList() {
    masks.clear();
    std::vector<MaskData> catalogue = FaceMasksData::Instance().GetMasks();
    std::stable_sort(catalogue.begin(), catalogue.end(),
                     [](const MaskData& a, const MaskData& b) { return a.lastUseTS > b.lastUseTS; });
    for (const auto& mask : catalogue) {
        const auto id = ContentIdText(mask.id);
        if (mask.Skip || !id) continue;
        auto record = MakeRecord(Kind::Mask, *id);
        record->isDefault = true;
        GiveBlankPreview(*record, srController.get());
        masks.push_back(std::move(record));
    }
}

void RecordingContentPanelController::UpdateFiltersList() {
    filters.clear();
    AppendFilterRecords(filters);
}

// While in AR the switch to masks goes through fromArPanel, and MaskButtonAction runs from the
// first callback handed to it. Outside AR, or with no panel set, it runs at once.
void RecordingContentPanelController::MasksPressed() {
    if (pickingController && pickingController->isInAR() && fromArPanel) {
        engine::Ref<RecordingContentPanelController> self(this);
        fromArPanel->ShowPanel([self] { if (self) self->MaskButtonAction(); }, nullptr);
        return;
    }
    MaskButtonAction();
}

// Turns AR mode off before the buttons slide. Clearing isOpeningARposible also affects later
// presses: ObjectsPressed then asks for non-AR mode even where AR is supported, and no method of
// this class sets the flag back.
void RecordingContentPanelController::MaskButtonAction() {
    if (TrackerMasks) TrackerMasks->masksEnabled = true;
    isOpeningARposible = false;
    if (pickingController) pickingController->setMode(false);
    HideMainButtons([this] {
        SetButton(modesSwitchBackButton, true);
        SetButton(exitButton, false);
        SetButton(modesSwitchMasksButton, false);
        ShowRow(&masks, Kind::Mask);
    });
}

void RecordingContentPanelController::ObjectsPressed() {
    if (pickingController)
        pickingController->setMode(pickingController->isArSupported() && isOpeningARposible);
    SetButton(modesSwitchBackButton, true);
    SetButton(exitButton, false);
    // The null list makes the scroll view build the row from the stored models alone, as this
    // class keeps no list of objects.
    HideMainButtons([this] { ShowRow(nullptr, Kind::Object); });
}

void RecordingContentPanelController::FiltersPressed() {
    HideMainButtons([this] { ShowRow(&filters, Kind::Filter); });
}

// The buttons change at once, but currentRecordingContent and OnShowedContent wait for the row's
// slide to finish. If another slide replaces it before then, the category stays as it was. Without
// a scroll view only the buttons change.
void RecordingContentPanelController::ShowRow(RecordingContentList* list, Kind shown) {
    SetButton(modesSwitchBackButton, true);
    SetButton(exitButton, false);
    SetButton(modesSwitchMasksButton, false);
    if (shown != Kind::Mask) SetButton(modesSwitchObjectsButton, false);
    if (!recordingContentScrollView) return;
    engine::Ref<RecordingContentPanelController> self(this);
    recordingContentScrollView->Show(list, &RecordingContentPanelController::OnContentSelectedRaise, [self, shown] {
        if (!self) return;
        self->currentRecordingContent = shown;
        engine::Log::Info("Content row in: " + std::to_string(static_cast<int>(shown)));
        OnShowedContent.RaiseIfExists(shown);
    });
}

// The placed objects and the mask delete button go at once, without waiting for the row to slide
// out.
void RecordingContentPanelController::BackPressed() {
    if (recordingContentScrollView) {
        engine::Ref<RecordingContentPanelController> self(this);
        // Hide has already called Show when this callback runs, so listeners hear
        // onMovingBackToMenu while the buttons are on their way in. The event does not belong to
        // the instance and is raised even if this controller is gone.
        recordingContentScrollView->Hide([self] {
            if (self) self->currentRecordingContent = Kind::None;
            onMovingBackToMenu.RaiseIfExists();
        });
    }
    if (arInst) arInst->RemoveObjectIfPresent();
    if (o2dPManager) o2dPManager->RemoveObjectIfPresent();
    if (fmUIController) fmUIController->hideDelB();
    if (arInst) arInst->ForceHidePlanes();
}

// Brings up the rebuilt mask row whichever row was showing. If the buttons are already out, their
// slide ends at once and the row follows directly. No finish callback is passed, so
// currentRecordingContent and OnShowedContent are left alone.
void RecordingContentPanelController::OnMasksUpdatedHandler() {
    UpdateMasksList();
    HideMainButtons([this] {
        SetButton(modesSwitchBackButton, true);
        SetButton(exitButton, false);
        SetButton(modesSwitchMasksButton, false);
        if (recordingContentScrollView)
            recordingContentScrollView->Show(&masks, &RecordingContentPanelController::OnContentSelectedRaise, nullptr);
    });
}

// Reached both when the video button is released and at the end of the scroll view's Hide. The two
// buttons belong to the objects row, whose Show turns them on.
void RecordingContentPanelController::Show() {
    if (recordingContentScrollView) {
        if (auto& b = recordingContentScrollView->AR_nonAR_btn) b->SetActive(false);
        if (auto& b = recordingContentScrollView->glow_btn) b->SetActive(false);
    }
    ShowMainButtons(nullptr);
}

// `then` runs after the buttons are switched off, also when they were at hiddenPosition from the
// start. Callers' lambdas capture a bare `this`; the check of `self` below keeps them from running
// on a destroyed controller.
void RecordingContentPanelController::HideMainButtons(std::function<void()> then) {
    engine::Ref<RecordingContentPanelController> self(this);
    StopRoutine(slide_);
    slide_ = StartRoutine(SlideHorizontally(mainButtons, hiddenPosition, panelMovingTime, nullptr,
                                            [self, then = std::move(then)] {
                                                if (!self) return;
                                                if (self->mainButtons) self->mainButtons->gameObject().SetActive(false);
                                                if (then) then();
                                            }));
}

void RecordingContentPanelController::ShowMainButtons(std::function<void()> then) {
    SetButton(modesSwitchObjectsButton, false);
    SetButton(modesSwitchMasksButton, false);
    SetButton(modesSwitchBackButton, false);
    SetButton(exitButton, true);
    // HideMainButtons and Disable leave the buttons inactive, so they are switched on before
    // sliding or the movement would not be seen. The row's panel is switched off only when they
    // have arrived.
    if (mainButtons) mainButtons->gameObject().SetActive(true);
    engine::Ref<RecordingContentPanelController> self(this);
    StopRoutine(slide_);
    slide_ = StartRoutine(SlideHorizontally(mainButtons, defaultPosition, panelMovingTime, nullptr,
                                            [self, then = std::move(then)] {
                                                if (!self) return;
                                                if (self->recordingContentScrollView) self->recordingContentScrollView->Disable();
                                                if (then) then();
                                            }));
}

// Hides both rows at once but leaves their positions alone. After a video, buttons that were at
// rest reappear in place, while buttons that had been slid out slide in again; an open row of
// tiles does not come back.
void RecordingContentPanelController::Disable() {
    if (mainButtons) mainButtons->gameObject().SetActive(false);
    if (recordingContentScrollView) recordingContentScrollView->Disable();
}

// Opens the objects row without the button slide. The running slide is stopped first, since its
// next frame would overwrite the x set here.
void RecordingContentPanelController::Show3DObjectsPanel() {
    StopRoutine(slide_);
    if (mainButtons) SetAnchoredX(*mainButtons, hiddenPosition);
    SetButton(modesSwitchObjectsButton, false);
    if (recordingContentScrollView)
        recordingContentScrollView->Show(nullptr, &RecordingContentPanelController::OnContentSelectedRaise, nullptr);
}

// Reports a record from elsewhere just as a tapped tile would be reported; the row and its borders
// do not change.
void RecordingContentPanelController::ShowModel(const RecordingContentPtr& content) { OnContentSelectedRaise(content); }
void RecordingContentPanelController::ShowMask(const RecordingContentPtr& content) { OnContentSelectedRaise(content); }

void RecordingContentPanelController::showDownloadPanel() {
    if (downloadgPanel) downloadgPanel->SetActive(true);
}

void RecordingContentPanelController::showLoadingPanel(bool on) {
    if (loadingPanel) loadingPanel->SetActive(on);
}

void RecordingContentPanelController::SetButton(const engine::Ref<engine::Button>& button, bool on) {
    if (button) button->gameObject().SetActive(on);
}

// Static, so the scroll view can keep it as a plain callback that needs no live controller. A null
// record raises nothing.
void RecordingContentPanelController::OnContentSelectedRaise(const RecordingContentPtr& content) {
    if (content) OnContentSelected.RaiseIfExists(*content);
}
