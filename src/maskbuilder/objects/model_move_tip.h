#pragma once
// Tips of the object layer. ModelMoveTip slides a freshly attached object to and fro with a finger
// picture until a finger touches down above a quarter of the screen's height (the editor's
// controls), at most on the first runs of the installation. LockTip explains the trigger-once switch
// for a while after each change.

#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gui/text.h"
#include "engine/math/vector.h"

namespace MaskBuilder {

class ModelMoveTip : public engine::Component {
public:
    static constexpr const char* kTipKey = "ModelMovementTip";
    float speed = 1;  // sweeps per second, as a fraction of the range
    float fingerOffsetMin = -175, fingerOffsetMax = 175;
    bool showTip = true;
    int maxShowCount = 3;
    std::string tipKey = kTipKey;
    float objMoveMin = 0.05f, objMoveMax = -0.05f;
    // The attached object's pivot, set by the editor before it enables the tip; the finger picture.
    engine::Ref<engine::Transform> obj, FingerImage;

    bool running() const { return running_; }
    // Ends the demonstration: the object back at rest, the finger at the middle, the tip hidden.
    void StopPreview();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ModelMoveTip>(); }
    std::string typeName() const override { return "ModelMoveTip"; }

private:
    void Apply();
    void FingerDown(engine::Vector2 pixels);
    bool running_ = false;
    float a_ = 0.5f, s_ = 1;
};

class LockTip : public engine::Component {
public:
    engine::Ref<engine::Text> TipText;
    std::array<std::string, 2> tipTexts;  // trigger once on, off
    float delayTime = 3;
    float TimeLeft = 0;

    // The text for the switch's new state, shown for delayTime from now.
    void ChangeText(bool triggerOnce);
    bool counting() const { return counting_; }

    void OnEnable() override;
    void OnDisable() override { counting_ = false; }
    void Update() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<LockTip>(); }
    std::string typeName() const override { return "LockTip"; }

private:
    bool counting_ = false, everCounted_ = false;
};

}  // namespace MaskBuilder
