/*
 * Small developer controls that work independently of each other: one button switches the
 * anchoring type, a slider sets the tracker's compression steps, another button goes through the
 * microphones, and a press in the scene starts a drag. The first three add their listener when
 * they come up and remove it when they go, so that no control calls a component that is gone. The
 * last one has no control of its own and polls the input each frame.
 */
#include "tools/debug/debug_panels.h"

#include "arworld/custom_planes/draggable.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gfx/camera.h"
#include "engine/physics/physics.h"
#include "facetracking/tracker/tracker_basic.h"
#include "platform/media/audio_input_device.h"

void DEBUG_AnchoringTypeSwitch::OnEnable() {
    instance.get() = this;
    ShowCaption();
    // Paired with the removal in OnDisable; without it, each switching off and on would add
    // another listener, and two would undo each other's change.
    if (switchButton) switchButton->onClick.Add(this, &DEBUG_AnchoringTypeSwitch::Switch);
}

void DEBUG_AnchoringTypeSwitch::OnDisable() {
    if (switchButton) switchButton->onClick.Remove(this, &DEBUG_AnchoringTypeSwitch::Switch);
}

void DEBUG_AnchoringTypeSwitch::Switch() {
    // Any value other than addedAnchor leads back to addedAnchor, so a third type would need its
    // own step here and its own caption.
    anchoringType = anchoringType == AnchoringType::addedAnchor ? AnchoringType::anchorAttachedToPlane
                                                                : AnchoringType::addedAnchor;
    ShowCaption();
}

void DEBUG_AnchoringTypeSwitch::ShowCaption() {
    if (label) label->SetText(anchoringType == AnchoringType::addedAnchor ? "Default Anchors" : "Attached To Plane");
}

void compressionManager::Awake() {
    if (slider) slider->onValueChanged.Add(this, &compressionManager::Changed);
}

void compressionManager::OnDestroy() {
    if (slider) slider->onValueChanged.Remove(this, &compressionManager::Changed);
}

void compressionManager::Changed(float value) {
    // The cast cuts the fraction off instead of rounding: 3.9 gives 3 steps.
    if (tr) tr->setCompressionSteps(static_cast<int>(value));
}

void DEBUG_Microphone::Awake() {
    SwitchMicrophone.Create();
    if (swButton) swButton->onClick.Add(this, &DEBUG_Microphone::Next);
    const auto names = platform::AudioInputDevice::DeviceNames();
    if (!names.empty()) ShowCaption(names);
}

void DEBUG_Microphone::OnDestroy() {
    if (swButton) swButton->onClick.Remove(this, &DEBUG_Microphone::Next);
}

void DEBUG_Microphone::Next() {
    // The names are read afresh at each press, since devices can come and go while the panel is
    // open.
    const auto names = platform::AudioInputDevice::DeviceNames();
    if (names.empty()) return;
    // A reference, so the new index is stored in currentMic itself.
    int& mic = currentMic.get();
    // Three devices give 0, 1, 2, 0. An index left over from a longer list, such as 4 with two
    // devices, also goes back to 0.
    mic = mic + 1 >= static_cast<int>(names.size()) ? 0 : mic + 1;
    ShowCaption(names);
    SwitchMicrophone.RaiseIfExists(mic);
}

void DEBUG_Microphone::ShowCaption(const std::vector<std::string>& names) {
    const int mic = currentMic.get();
    // The stored index may lie outside the present list; the caption then stays as it was.
    if (bText && mic >= 0 && mic < static_cast<int>(names.size()))
        bText->SetText(std::to_string(mic) + ": " + names[static_cast<size_t>(mic)]);
}

void DEBUG_Raycaster::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    auto* camera = engine::Camera::main();
    if (!camera) return;
    const engine::Vector2 pointer = engine::Input::mousePosition();
    engine::RaycastHit hit;
    // The ray reaches 100 units; whatever lies farther away is not picked.
    if (!engine::Physics::Raycast(camera->ScreenPointToRay({pointer.x, pointer.y, 0}), hit, 100)) return;
    // The draggable is looked for on the parent of the object that was hit, so a collider has to
    // sit on a direct child of it.
    auto* parent = hit.transform ? hit.transform->parent() : nullptr;
    if (!parent) return;
    // The cast gives null for a component that does not implement IDraggable. The first one that
    // does gets the drag, and the search ends there.
    for (auto& component : parent->gameObject().components())
        if (auto* draggable = dynamic_cast<Velmorant::IDraggable*>(component.get())) {
            draggable->BeginDrag(pointer);
            return;
        }
}
