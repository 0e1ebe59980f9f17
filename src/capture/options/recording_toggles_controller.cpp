#include "capture/options/recording_toggles_controller.h"

#include "arworld/gyro_camera.h"
#include "facetracking/tracker/tracker_basic.h"
#include "backend/records/recording_content.h"

void RecordingTogglesController::OnEnable() {
    if (mirroringToggle) mirroringToggle->onValueChanged.Add(this, &RecordingTogglesController::MirroringToggleValueChangedHandler);
    if (gyroToggle) gyroToggle->onValueChanged.Add(this, &RecordingTogglesController::GyroToggleValueChangedHandler);
    if (arToggle) arToggle->onValueChanged.Add(this, &RecordingTogglesController::ArToggleValueChangedHandler);
    FaceTracker::TrackerBasic::OnOpenCamera.Create().Add(this, &RecordingTogglesController::ResetTogglesUI);
    // The camera may have changed while the component was not listening, so the bar is brought up
    // to date at once.
    ResetTogglesUI();
}

void RecordingTogglesController::OnDisable() {
    if (mirroringToggle) mirroringToggle->onValueChanged.Remove(this, &RecordingTogglesController::MirroringToggleValueChangedHandler);
    if (gyroToggle) gyroToggle->onValueChanged.Remove(this, &RecordingTogglesController::GyroToggleValueChangedHandler);
    if (arToggle) arToggle->onValueChanged.Remove(this, &RecordingTogglesController::ArToggleValueChangedHandler);
    if (auto* e = FaceTracker::TrackerBasic::OnOpenCamera.get()) e->Remove(this, &RecordingTogglesController::ResetTogglesUI);
}

void RecordingTogglesController::ResetTogglesUI() {
    const bool mirroring = tracker && tracker->isCurrentCameraFrontFacing;
    const bool gyro = showsObjects;
    if (mirroringObj) mirroringObj->SetActive(mirroring);
    if (gyroObj) gyroObj->SetActive(gyro);
    if (arObj) arObj->SetActive(false);
    // The shared parent is hidden when neither toggle has a reason to show.
    if (objectsParent) objectsParent->SetActive(mirroring || gyro);
}

void RecordingTogglesController::MirroringToggleValueChangedHandler(bool on) {
    if (!tracker || !tracker->isCurrentCameraFrontFacing) return;
    // Listeners are told before the tracker's flag changes, so one that reads the flag during the
    // event still sees the old value.
    OnMirroringChanged.Raise(on);
    tracker->Data.isMirrored = on;
}

void RecordingTogglesController::GyroToggleValueChangedHandler(bool on) {
    // Here too the event comes first, and it is raised even without a gyro camera.
    OnGyroChanged.Raise(on);
    if (gyroCamera) gyroCamera->SetEnabled(on);
}

void RecordingTogglesController::ArToggleValueChangedHandler(bool on) { OnARChanged.Raise(on); }

void RecordingTogglesController::RecordingContentChangedHandler(RecordingContentType type) {
    if (type != RecordingContentType::Object) return;
    showsObjects = true;
    ResetTogglesUI();
}

void RecordingTogglesController::BackToMenu() {
    // With the flag cleared, the bar remains only if the front camera is in use.
    showsObjects = false;
    ResetTogglesUI();
}
