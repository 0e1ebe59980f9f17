#include "maskbuilder/objects/model_move_tip.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/data/prefs.h"
#include "shell/gestures/global_events.h"

namespace MaskBuilder {

void ModelMoveTip::OnEnable() {
    if (!showTip) {
        StopPreview();
        return;
    }
    showTip = false;
    // The count is written before the decision, so every counted enable uses up a showing.
    const int shown = engine::Prefs::HasKey(tipKey) ? engine::Prefs::GetInt(tipKey) + 1 : 2;
    engine::Prefs::SetInt(tipKey, shown);
    if (shown > maxShowCount) {
        StopPreview();
        return;
    }
    running_ = true;
    a_ = 0.5f;
    s_ = speed;
    if (auto* o = obj.get()) o->SetLocalPosition(engine::Vector3::zero);
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveStarted.AddUnique(this, &ModelMoveTip::FingerDown);
    Apply();
}

void ModelMoveTip::OnDisable() {
    running_ = false;
    if (auto* events = GlobalEvents::Instance()) events->FingerMoveStarted.Remove(this, &ModelMoveTip::FingerDown);
}

void ModelMoveTip::Update() {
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

void ModelMoveTip::Apply() {
    const float t = std::clamp(a_, 0.0f, 1.0f);
    if (auto* o = obj.get()) o->SetLocalPosition({objMoveMin + t * (objMoveMax - objMoveMin), 0, 0});
    if (auto* finger = FingerImage.get()) {
        engine::Vector3 p = finger->localPosition();
        p.x = fingerOffsetMin + t * (fingerOffsetMax - fingerOffsetMin);
        finger->SetLocalPosition(p);
    }
}

void ModelMoveTip::FingerDown(engine::Vector2 pixels) {
    const float height = static_cast<float>(engine::Screen::height());
    if (running_ && height > 0 && pixels.y / height > 0.25f) StopPreview();
}

void ModelMoveTip::StopPreview() {
    running_ = false;
    if (auto* o = obj.get()) o->SetLocalPosition(engine::Vector3::zero);
    if (auto* finger = FingerImage.get()) {
        engine::Vector3 p = finger->localPosition();
        p.x = (fingerOffsetMin + fingerOffsetMax) / 2;
        finger->SetLocalPosition(p);
    }
    if (gameObject().activeSelf()) gameObject().SetActive(false);
}

void LockTip::ChangeText(bool triggerOnce) {
    if (auto* text = TipText.get()) text->SetText(tipTexts[triggerOnce ? 0 : 1]);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);  // restarts a countdown that ran before
    TimeLeft = delayTime;
    counting_ = everCounted_ = true;
}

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
