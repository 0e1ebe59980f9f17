#pragma once
// The last stage of an object layer: three blocks (start animation, gesture, result animation) and a
// looping preview of how the worn mask behaves, in which a countdown on the gesture block stands in
// for the wearer's gesture. A layer without a gesture stays in the start phase.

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

class FinalPanelController : public engine::Component {
public:
    static constexpr float kCountdownSeconds = 3;

    engine::Ref<FinalBlockController> startState, gestureBlock, endState;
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

    std::string typeName() const override { return "FinalPanelController"; }

private:
    int Gesture() const;
    bool HasResult() const;
    void PreviewStart();
    void FacePreview(int gesture);
    void RestartCountdown();
};

}  // namespace MaskBuilder
