#pragma once
// The camera screen's toggle bar: mirroring of the front camera, gyro and AR. The mirroring toggle
// sets the tracker's mirroring flag, only with the front camera; the gyro toggle switches the
// placed objects' gyroscope parent.

#include "arworld/gyro_camera.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gui/toggle.h"

namespace FaceTracker {
class TrackerBasic;
}
enum class RecordingContentType;

class RecordingTogglesController : public engine::Component {
public:
    engine::Ref<engine::Toggle> mirroringToggle, gyroToggle, arToggle;
    engine::Ref<engine::GameObject> mirroringObj, gyroObj, arObj, objectsParent;
    engine::Ref<FaceTracker::TrackerBasic> tracker;
    engine::Ref<GyroCamera> gyroCamera;
    // What the camera-screen content strip shows; the strip reports it through
    // RecordingContentChangedHandler. The gyro toggle shows while it is Object.
    bool showsObjects = false;

    engine::Event<bool> OnMirroringChanged, OnGyroChanged, OnARChanged;

    void OnEnable() override;
    void OnDisable() override;

    void ResetTogglesUI();
    bool IsMirroringOn() const { return mirroringToggle && mirroringToggle->isOn(); }
    bool IsGyroOn() const { return gyroToggle && gyroToggle->isOn(); }
    bool IsAROn() const { return arToggle && arToggle->isOn(); }
    void MirroringToggleValueChangedHandler(bool on);
    void GyroToggleValueChangedHandler(bool on);
    void ArToggleValueChangedHandler(bool on);
    // The strip's content kind: Object shows the gyro toggle, others keep the bar as it is until the
    // strip goes back to its mode buttons (BackToMenu) or a camera opens.
    void RecordingContentChangedHandler(RecordingContentType type);
    void BackToMenu();

    std::string typeName() const override { return "RecordingTogglesController"; }
};
