#pragma once
// The builder's demonstration tips (the camera swing of the main screen, the slide of a freshly
// attached object) and LockTip, which explains the trigger-once switch for a while after each change.

#include <array>
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/gui/text.h"
#include "engine/math/vector.h"

namespace MaskBuilder {

// A demonstration run on the first enables of the installation (the count under tipKey is written
// first: absent counts as 2, shown while at most maxShowCount): a target swings to and fro with a
// finger picture until a single finger touches down where the tip says.
class DemonstrationTip : public engine::Component {
public:
    float speed = 1;  // sweeps per second, as a fraction of the range
    float fingerOffsetMin = -175, fingerOffsetMax = 175;
    bool showTip = true;
    int maxShowCount = 3;
    std::string tipKey;
    engine::Ref<engine::Transform> FingerImage;

    bool running() const { return running_; }
    // Ends the demonstration: the target at rest, the finger at the middle, the tip hidden.
    void StopPreview();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

protected:
    // The target at v of its range (0..1); none: at rest.
    virtual void SetTarget(std::optional<float> t) = 0;
    // Whether a touch-down at this fraction of the screen's height stops the demonstration.
    virtual bool StopsAt(float heightFraction) const = 0;

private:
    void Apply();
    void FingerDown(engine::Vector2 pixels);
    bool running_ = false;
    float a_ = 0.5f, s_ = 1;
};

// Slides a freshly attached object's pivot; stops on a touch above a quarter of the height (the
// editor's controls).
class ModelMoveTip : public DemonstrationTip {
public:
    static constexpr const char* kTipKey = "ModelMovementTip";
    float objMoveMin = 0.05f, objMoveMax = -0.05f;
    engine::Ref<engine::Transform> obj;  // set by the editor before it enables the tip

    ModelMoveTip() { tipKey = kTipKey; }
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ModelMoveTip>(); }
    std::string typeName() const override { return "ModelMoveTip"; }

protected:
    void SetTarget(std::optional<float> t) override;
    bool StopsAt(float f) const override { return f > 0.25f; }
};

// Swings the builder camera's pivot; stops on a touch over the tabs (8 % to 25 % of the height).
class MaskRotateTip : public DemonstrationTip {
public:
    static constexpr const char* kTipKey = "MaskMovementTip";
    float cameraRotationMin = -30, cameraRotationMax = 30;
    engine::Ref<engine::Transform> cameraP;

    MaskRotateTip() { tipKey = kTipKey; }
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<MaskRotateTip>(); }
    std::string typeName() const override { return "MaskRotateTip"; }

protected:
    void SetTarget(std::optional<float> t) override;
    bool StopsAt(float f) const override { return f > 0.08f && f < 0.25f; }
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
