#pragma once
// The last stage of an object layer: three blocks (start animation, gesture, result animation) and a
// looping preview of how the worn mask behaves, in which a countdown on the gesture block stands in
// for the wearer's gesture. A layer without a gesture stays in the start phase. Arrows between the
// blocks show the way the loop runs: one arrow with trigger once, a pair (there and back) without.

#include <array>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/math/color.h"

namespace MaskBuilder {

class maskObjectsLayerController;

// One block: its name, a frame in the active colour while highlighted, and a ring whose fill shows a
// running countdown.
class FinalBlockController : public engine::Component {
public:
    engine::Ref<engine::Image> outer, frame;
    engine::Ref<engine::Text> nameLabel;
    engine::Color activeColor{1, 1, 1, 1}, inactiveColor{1, 1, 1, 0.4f};
    std::function<void(int)> onCountownFinished;

    void Initialize(const std::string& name, std::function<void(int)> onFinished = nullptr);
    void Highlight();
    void Unhighlight();
    // Highlighted while it runs; once the time is up (one frame end later) unhighlighted and the
    // callback called with 0. A running countdown is replaced.
    void StartCountdown(float seconds);
    void StopCountdown();
    bool highlighted() const { return highlighted_; }
    bool counting() const { return countdown_.running(); }

    void OnDisable() override { StopCountdown(); }
    std::string typeName() const override { return "FinalBlockController"; }

private:
    engine::Routine Countdown(float seconds);
    engine::RoutineHandle countdown_;
    bool highlighted_ = false;
};

// The arrow between two blocks: a single arrow, or a pair whose forward or backward arrow is lit.
class FimalStageDirection : public engine::Component {
public:
    engine::Ref<engine::Image> oneDirection, forwardArrow, backwardArrow;
    engine::Ref<engine::GameObject> twoDirections;
    engine::Color activeColor{1, 1, 1, 1}, inactiveColor{1, 1, 1, 0.4f};

    // True: the single arrow, the pair hidden; false: the pair, its backward arrow lit.
    void SetState(bool oneDirectionOnly);
    // Lights the forward arrow (true) or the backward one.
    void SetDirection(bool forward);
    void MakeInactive();

    std::string typeName() const override { return "FimalStageDirection"; }
};

class FinalPanelController : public engine::Component {
public:
    static constexpr float kCountdownSeconds = 3;

    engine::Ref<FinalBlockController> startState, gestureBlock, endState;
    // Start to gesture, gesture to result.
    engine::Ref<FimalStageDirection> beforeDirection, afterDirection;
    engine::Ref<maskObjectsLayerController> maskObjectLC;
    // The gesture block's names by gesture id, 0 (none) to 5.
    std::array<std::string, 6> gestureNames{"None", "Blink", "Open mouth", "Smile", "Wink", "Raise eyebrows"};

    bool PreviewStateOnStart = true;  // the preview shows the start phase
    bool triggered = false;           // the result has played in this run

    // The blocks from the editor's layer record.
    void SetState();
    // A new run: the start phase, the gesture's countdown, the start animation, the face at rest.
    void ResetPreview();
    // The gesture's countdown has ended.
    void ChangeState(int);
    // The trigger-once switch took a new state: the arrows for it, and a new run.
    void ToggleValueChanged(bool once);

    std::string typeName() const override { return "FinalPanelController"; }

private:
    int Gesture() const;
    bool HasResult() const;
    void PreviewStart();
    void FacePreview(int gesture);
    void RestartCountdown();
    void ShowArrowsFor(bool once);
};

}  // namespace MaskBuilder
