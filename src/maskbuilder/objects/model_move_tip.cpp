/*
 * Swings a target and a finger picture to and fro as a hint, and separately times a text tip.
 * OnEnable decides from showTip and the stored count whether the swing runs. Update then moves one
 * fraction between 0 and 1, and Apply hands it to the subclass's target and to the finger.
 * Touch-downs come in through GlobalEvents and can end the swing. LockTip shares none of this:
 * ChangeText starts a countdown, and its Update deactivates the object when the time is up.
 */
#include "maskbuilder/objects/model_move_tip.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "engine/math/quaternion.h"
#include "ui/input/global_events.h"

namespace MaskBuilder {

void DemonstrationTip::OnEnable() {
    if (!showTip) {
        StopPreview();
        return;
    }
    showTip = false;
    // The count is written before the decision, so every counted enable uses up a showing.
    const int shown = engine::Prefs::HasKey(tipKey) ? engine::Prefs::GetInt(tipKey) + 1 : 2;
    engine::Prefs::SetInt(tipKey, shown);
    // With the default limit of 3, the first counted enable stores 2 and the second 3, so both
    // show; the third stores 4 and stops here.
    if (shown > maxShowCount) {
        StopPreview();
        return;
    }
    running_ = true;
    // Halfway through the default ranges the target's offset or angle is 0, its rest pose, so the
    // swing starts without a jump.
    a_ = 0.5f;
    s_ = speed;
    SetTarget(std::nullopt);
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveStarted.AddUnique(this, &DemonstrationTip::FingerDown);
    Apply();
}

// StopPreview clears running_ before it deactivates the object, so the reset below serves a
// disable that comes from elsewhere.
void DemonstrationTip::OnDisable() {
    // Cut short: the target goes back to rest.
    if (running_) SetTarget(std::nullopt);
    running_ = false;
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveStarted.Remove(this, &DemonstrationTip::FingerDown);
}

void DemonstrationTip::Update() {
    if (!running_) return;
    Apply();
    a_ += s_ * static_cast<float>(engine::Time::deltaTime());
    if (a_ > 1) {
        a_ = 1;
        s_ = -speed;
    } else if (a_ < 0) {
        a_ = 0;
        s_ = speed;
    }
}

void DemonstrationTip::Apply() {
    const float t = std::clamp(a_, 0.0f, 1.0f);
    SetTarget(t);
    if (auto* finger = FingerImage.get()) {
        engine::Vector3 p = finger->localPosition();
        p.x = fingerOffsetMin + t * (fingerOffsetMax - fingerOffsetMin);
        finger->SetLocalPosition(p);
    }
}

void DemonstrationTip::FingerDown(engine::Vector2 pixels) {
    const float height = static_cast<float>(engine::Screen::height());
    if (running_ && height > 0 && StopsAt(pixels.y / height)) StopPreview();
}

void DemonstrationTip::StopPreview() {
    running_ = false;
    SetTarget(std::nullopt);
    if (auto* finger = FingerImage.get()) {
        engine::Vector3 p = finger->localPosition();
        p.x = (fingerOffsetMin + fingerOffsetMax) / 2;
        finger->SetLocalPosition(p);
    }
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void ModelMoveTip::SetTarget(std::optional<float> t) {
    if (auto* o = obj.get()) o->SetLocalPosition(t ? engine::Vector3{objMoveMin + *t * (objMoveMax - objMoveMin), 0, 0} : engine::Vector3::zero);
}

void MaskRotateTip::SetTarget(std::optional<float> t) {
    if (auto* pivot = cameraP.get())
        pivot->SetLocalRotation(t ? engine::Quaternion::Euler(0, cameraRotationMin + *t * (cameraRotationMax - cameraRotationMin), 0)
                                  : engine::Quaternion::identity);
}

void LockTip::ChangeText(bool triggerOnce) {
    if (auto* text = TipText.get()) text->SetText(tipTexts[triggerOnce ? 0 : 1]);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);  // restarts a countdown that ran before
    TimeLeft = delayTime;
    counting_ = everCounted_ = true;
}

// Until ChangeText has run once, enabling the object starts no countdown, so the tip is not hidden
// by a timer nobody started.
void LockTip::OnEnable() {
    if (!everCounted_) return;
    TimeLeft = delayTime;
    counting_ = true;
}

void LockTip::Update() {
    if (!counting_) return;
    TimeLeft -= static_cast<float>(engine::Time::deltaTime());
    if (TimeLeft > 0) return;
    counting_ = false;
    gameObject().SetActive(false);
}

}  // namespace MaskBuilder
