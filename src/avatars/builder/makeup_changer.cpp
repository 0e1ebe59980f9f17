/*
 * Clicks travel from a button to the heads through one static event, so neither side holds a
 * reference to the other. Whichever side starts first creates the event, and flags keep each
 * object from subscribing twice.
 */
#include "avatars/builder/makeup_changer.h"

#include "engine/gfx/material.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/selectable.h"

namespace Velmorant::Avatars {

namespace {
engine::Event<>& ChangedEvent() {
    auto* event = MakeupChanger::makeupChanged.get();
    return event ? *event : MakeupChanger::makeupChanged.Create();
}
}  // namespace

void MakeupChanger::Awake() { ChangedEvent(); }

void MakeupChanger::OnEnable() {
    if (button && !bound_) {
        button->onClick.Add(this, &MakeupChanger::Changed);
        bound_ = true;
    }
}

void MakeupChanger::OnDisable() {
    // The click handler lasts only while the component is enabled; OnEnable adds it again.
    if (button && bound_) button->onClick.Remove(this, &MakeupChanger::Changed);
    bound_ = false;
}

void MakeupChanger::Changed() { makeupChanged.RaiseIfExists(); }

void MakeupHeadController::Start() {
    Show();
    if (!listening_) {
        ChangedEvent().Add(this, &MakeupHeadController::Next);
        listening_ = true;
    }
}

void MakeupHeadController::OnDestroy() {
    if (listening_)
        if (auto* event = MakeupChanger::makeupChanged.get()) event->Remove(this, &MakeupHeadController::Next);
    listening_ = false;
}

void MakeupHeadController::Next() {
    ++currentTexture;
    // Wraps to the start: with three textures, index 2 steps to 3 and becomes 0. With none it
    // stays 0 and Show returns early.
    if (currentTexture >= static_cast<int>(textures.size())) currentTexture = 0;
    Show();
}

void MakeupHeadController::Show() {
    if (!smr || currentTexture < 0 || currentTexture >= static_cast<int>(textures.size())) return;
    if (engine::Material* material = smr->material()) material->SetTexture("colorSampler", textures[currentTexture].get());
}

}  // namespace Velmorant::Avatars
