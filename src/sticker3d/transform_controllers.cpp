/*
 * Turns button presses and touch gestures into changes of one sticker's orientation, scale and
 * offset, and formats lengths for display. A step controller receives a raw StickerData pointer
 * through OpenPanel or InitForSticker, and its handlers write back through that object's setters.
 * The scale and pivot steps listen to GlobalEvents and must drop those subscriptions on closing,
 * or later gestures would still change the sticker. ComplexTransformController runs the three
 * steps together on one sticker. Leaving goes through StickerUploadingCancelUIController, which
 * keeps the cancel action until it is confirmed.
 */
#include "sticker3d/transform_controllers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/gfx/camera.h"
#include "ui/input/global_events.h"
#include "backend/store/sticker_data.h"

namespace Sticker3D {
namespace {

std::string Shortest(double value) {
    // The shortest form that reads back as the same double has no trailing zeros, so 1.0 gives
    // "1". It needs at most 24 characters. to_chars writes no terminator, hence the string built
    // from the pointer range.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

void Show(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

}  // namespace

std::string MetricText(float metres) {
    // Widening comes before the comparisons: 0.1f becomes slightly more than 0.1, so it takes the
    // centimetre branch and reads "10 cm".
    const double s = metres;
    // nearbyint follows the current rounding mode, by default half to even: 1.125 gives 112.5,
    // then 112, then "1.12 m".
    if (s >= 1) return Shortest(std::nearbyint(s * 100) / 100) + " m";
    // Rounds to whole millimetres before converting, so 0.1234 gives 123 and reads "12.3 cm". Just
    // under a metre, 0.9999 reads "100 cm", because the unit is chosen before rounding.
    if (s > 0.1) return Shortest(std::nearbyint(s * 1000) / 10) + " cm";
    return Shortest(std::nearbyint(s * 1000)) + " mm";
}

// ---- leave confirmation ----

StickerUploadingCancelUIController* StickerUploadingCancelUIController::Instance() {
    return engine::GameObject::FindObjectOfType<StickerUploadingCancelUIController>();
}

void StickerUploadingCancelUIController::Start() {
    if (backButton) backButton->onClick.AddUnique(this, &StickerUploadingCancelUIController::ClosePanel);
    if (confirmButton) confirmButton->onClick.AddUnique(this, &StickerUploadingCancelUIController::Confirm);
}

void StickerUploadingCancelUIController::OpenPanel(std::function<void()> onConfirm) {
    // Binds the buttons even if the panel is opened before the engine has started this component.
    // AddUnique lets Start run again without doubling the handlers.
    Start();
    onConfirm_ = std::move(onConfirm);
    Show(panel, true);
}

void StickerUploadingCancelUIController::ClosePanel() { Show(panel, false); }

void StickerUploadingCancelUIController::Confirm() {
    ClosePanel();
    // The action moves into a local first, so it can open this panel again with a new action
    // without overwriting the function that is running.
    if (auto action = std::move(onConfirm_)) action();
}

// ---- orientation ----

void StickerOrientationUIController::Start() {
    // The handlers are added with plain Add, so this flag keeps a second Start from making one
    // press count twice.
    if (bound_) return;
    bound_ = true;
    if (saveBtn) saveBtn->onClick.Add(this, &StickerOrientationUIController::Save);
    if (cancelBtn) cancelBtn->onClick.Add(this, &StickerOrientationUIController::Cancel);
    if (xRotButton) xRotButton->onClick.Add(this, &StickerOrientationUIController::RotateX);
    if (yRotButton) yRotButton->onClick.Add(this, &StickerOrientationUIController::RotateY);
    if (zRotButton) zRotButton->onClick.Add(this, &StickerOrientationUIController::RotateZ);
}

void StickerOrientationUIController::OpenPanel(StickerData* data, std::function<void()> finish,
                                               std::function<void()> cancel) {
    // The pointer is not owned and stays set after the panel closes, so the data must outlive its
    // use here.
    stickerData = data;
    onFinish = std::move(finish);
    onCancel = std::move(cancel);
    Show(panel, true);
}

void StickerOrientationUIController::Turn(engine::Vector3 by) {
    // Adds Euler angles axis by axis and does not wrap them here: four X turns from 0 request 360,
    // not 0.
    if (stickerData) stickerData->Orientation(stickerData->orientation + by);
}

void StickerOrientationUIController::RotateX() { Turn({90, 0, 0}); }
void StickerOrientationUIController::RotateY() { Turn({0, -90, 0}); }
void StickerOrientationUIController::RotateZ() { Turn({0, 0, 90}); }

void StickerOrientationUIController::Save() {
    Show(panel, false);
    if (onFinish) onFinish();
}

void StickerOrientationUIController::Cancel() {
    if (auto* confirm = StickerUploadingCancelUIController::Instance())
        confirm->OpenPanel([cancel = onCancel] {
            if (cancel) cancel();
        });
}

// ---- scale ----

void StickerScaleUIController::Start() {
    if (bound_) return;
    bound_ = true;
    if (saveBtn) saveBtn->onClick.Add(this, &StickerScaleUIController::Save);
    if (backBtn) backBtn->onClick.Add(this, &StickerScaleUIController::Back);
    if (cancelBtn) cancelBtn->onClick.Add(this, &StickerScaleUIController::Cancel);
}

void StickerScaleUIController::OpenPanel(StickerData* data, std::function<void()> saved,
                                         std::function<void()> canceled) {
    onSaved = std::move(saved);
    onCanceled = std::move(canceled);
    Show(panel, true);
    InitForSticker(data);
}

void StickerScaleUIController::InitForSticker(StickerData* data) {
    stickerData = data;
    // Null data is accepted: the gestures are still subscribed below, and ChangeScale ignores
    // them.
    if (data) {
        data->boundCube = boundCube;
        data->UpdateBoundingBox();
    }
    // Subscribe uses the instance unchecked, so this test has to come before it.
    if (!GlobalEvents::Instance()) {
        engine::Log::Warning("Global events is null");
        return;
    }
    Subscribe();
}

void StickerScaleUIController::Subscribe() {
    Unsubscribe();
    auto* events = GlobalEvents::Instance();
    events->Pinching.Add(this, &StickerScaleUIController::ChangeScale);
    events->OnStartPinch.Add(this, &StickerScaleUIController::ShowBounds);
    events->OnEndPinch.Add(this, &StickerScaleUIController::HideBounds);
}

void StickerScaleUIController::Unsubscribe() {
    // This also runs from OnDestroy, when the event source may already be gone.
    auto* events = engine::GameObject::FindObjectOfType<GlobalEvents>();
    if (!events) return;
    events->Pinching.Remove(this, &StickerScaleUIController::ChangeScale);
    events->OnStartPinch.Remove(this, &StickerScaleUIController::ShowBounds);
    events->OnEndPinch.Remove(this, &StickerScaleUIController::HideBounds);
}

void StickerScaleUIController::ClosePanel() {
    Unsubscribe();
    Show(panel, false);
}

void StickerScaleUIController::ShowBounds() {
    Show(boundCube, true);
    if (stickerData) {
        // HideBounds takes the cube away from the data after each pinch, so it is handed back here
        // and fitted to the current box.
        stickerData->boundCube = boundCube;
        stickerData->UpdateBoundingBox();
    }
}

void StickerScaleUIController::HideBounds() {
    Show(boundCube, false);
    if (stickerData) stickerData->boundCube = nullptr;
}

void StickerScaleUIController::ChangeScale(float change) {
    // A NaN would pass through std::max and then stay in scale and offset, since each later pinch
    // multiplies the stored values.
    if (!stickerData || !std::isfinite(change)) return;
    // A change of 0.25 gives a factor of 1.25, and -0.95 gives 0.1 instead of 0.05. The floor
    // keeps one event from collapsing or mirroring the model.
    const float factor = std::max(1 + change, 0.1f);
    stickerData->Scale(stickerData->scale * factor);
    // The offset takes the same factor so that the pivot at the origin stays fixed on the model:
    // at factor 1.25 an offset of 2 becomes 2.5.
    stickerData->Offset(stickerData->offset * factor);
}

void StickerScaleUIController::Save() {
    // Closing first ends the pinch subscriptions before the callback runs, so the callback may
    // open another step.
    ClosePanel();
    if (onSaved) onSaved();
}

void StickerScaleUIController::Back() {
    ClosePanel();
    if (onBack) onBack();
}

void StickerScaleUIController::Cancel() {
    if (auto* confirm = StickerUploadingCancelUIController::Instance())
        confirm->OpenPanel([self = engine::Ref<StickerScaleUIController>(this)] {
            if (!self) return;
            self->ClosePanel();
            if (self->onCanceled) self->onCanceled();
        });
}

// ---- pivot ----

void StickerPivotUIController::Start() {
    if (bound_) return;
    bound_ = true;
    if (saveBtn) saveBtn->onClick.Add(this, &StickerPivotUIController::Save);
    if (cancelBtn) cancelBtn->onClick.Add(this, &StickerPivotUIController::Cancel);
}

void StickerPivotUIController::OpenPanel(StickerData* data, std::function<void()> saved,
                                         std::function<void()> canceled) {
    onSaved = std::move(saved);
    onCanceled = std::move(canceled);
    stickerData = data;
    if (auto* events = GlobalEvents::Instance()) {
        // Removing first keeps a repeated opening from applying each drag twice.
        events->MoveFinger.Remove(this, &StickerPivotUIController::FingerMoveHandler);
        events->MoveFinger.Add(this, &StickerPivotUIController::FingerMoveHandler);
    }
    Show(panel, true);
}

void StickerPivotUIController::InitForSticker(StickerData* data) {
    stickerData = data;
    auto* events = GlobalEvents::Instance();
    if (!events) return;
    Unsubscribe();
    events->MoveFinger.Add(this, &StickerPivotUIController::FingerMoveHandler);
    events->FingerMoveEnded.Add(this, &StickerPivotUIController::EndFingerMovement);
    events->FingerMoveStarted.Add(this, &StickerPivotUIController::StartFingerMovement);
}

void StickerPivotUIController::Unsubscribe() {
    auto* events = engine::GameObject::FindObjectOfType<GlobalEvents>();
    if (!events) return;
    events->MoveFinger.Remove(this, &StickerPivotUIController::FingerMoveHandler);
    events->FingerMoveEnded.Remove(this, &StickerPivotUIController::EndFingerMovement);
    events->FingerMoveStarted.Remove(this, &StickerPivotUIController::StartFingerMovement);
}

void StickerPivotUIController::StartFingerMovement(engine::Vector2) {
    // The box is taken once per drag, so the height limit stays constant while the finger moves.
    if (stickerData) bound = stickerData->GetBoundingBox();
}

void StickerPivotUIController::FingerMoveHandler(engine::Vector2 change) {
    if (!stickerData || !std::isfinite(change.x) || !std::isfinite(change.y)) return;
    engine::Vector3 offset = stickerData->offset;
    if (xySpaceMode && xySpaceMode->isOn()) {
        // The vertical offset may reach four half-heights either way. With extents.y of 0.5 the
        // limit is 2, so 1.9 plus a change of 0.3 stops at 2.
        const float limit = 4 * bound.extents.y;
        offset.y = std::clamp(offset.y + change.y, -limit, limit);
    } else {
        // The main camera is looked up on first need and kept; without one the drag is dropped.
        if (!cameraTr)
            if (auto* main = engine::Camera::main()) cameraTr = &main->transform();
        if (!cameraTr) return;
        offset = offset + cameraTr->right() * change.x + cameraTr->forward() * change.y;
    }
    stickerData->Offset(offset);
}

void StickerPivotUIController::Finalize() {
    Unsubscribe();
    Show(panel, false);
}

void StickerPivotUIController::Save() {
    Finalize();
    if (onSaved) onSaved();
}

void StickerPivotUIController::Cancel() {
    if (auto* confirm = StickerUploadingCancelUIController::Instance())
        confirm->OpenPanel([self = engine::Ref<StickerPivotUIController>(this)] {
            if (!self) return;
            self->Finalize();
            if (self->onCanceled) self->onCanceled();
        });
}

// ---- combined panel ----

void ComplexTransformController::Start() {
    if (bound_) return;
    bound_ = true;
    if (nextButton) nextButton->onClick.Add(this, &ComplexTransformController::Next);
}

void ComplexTransformController::Next() {
    // The action runs while the steps are still subscribed; HidePanel then releases the gestures.
    if (onNextAction) onNextAction();
    HidePanel();
}

void ComplexTransformController::ShowPanel(StickerData* data, std::function<void()> next,
                                           std::function<void()> cancel) {
    Start();
    Show(panel, true);
    onNextAction = std::move(next);
    currSticker = data;
    if (cancelButton) {
        // This handler is bound per showing and removed in HidePanel; removing it first covers two
        // showings in a row.
        cancelButton->onClick.Remove(this, &ComplexTransformController::ShowCancelPanel);
        cancelButton->onClick.Add(this, &ComplexTransformController::ShowCancelPanel);
    }
    cancelA = std::move(cancel);
    if (!data) engine::Log::Warning("Sticker Data is null");
    // InitForSticker is used rather than OpenPanel, so the steps' own panels and saved callbacks
    // are left untouched.
    if (stickerOrientationController) stickerOrientationController->InitForSticker(data);
    if (stickerScaleController) stickerScaleController->InitForSticker(data);
    if (stickerPivotController) stickerPivotController->InitForSticker(data);
}

void ComplexTransformController::ShowCancelPanel() {
    // Passes a copy, so cancelA is still there if the user backs out and cancels again.
    if (cancelController) cancelController->OpenPanel(cancelA);
}

void ComplexTransformController::HidePanel() {
    Show(panel, false);
    // Both calls exist mainly to unsubscribe gestures. The orientation step has none, so it needs
    // no closing.
    if (stickerScaleController) stickerScaleController->ClosePanel();
    if (stickerPivotController) stickerPivotController->Finalize();
    if (cancelButton) cancelButton->onClick.Remove(this, &ComplexTransformController::ShowCancelPanel);
}

}  // namespace Sticker3D
