#pragma once
// A strip of ratio options stepped through by swiping left and right; the selected option's label
// is bold, and a hint shows the strip for a while after every change and then fades.

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

struct AspectRatioOption {
    engine::Ref<engine::Button> optionButton;
    engine::Ref<engine::Text> text;
    float aspectRatio = 1;
    // The text module draws one weight: the label's weight is kept here.
    bool labelBold = false;

    // Makes the callback the button's only click listener.
    void Init(std::function<void()> callback);
    void Select() { labelBold = true; }
    void Deselect() { labelBold = false; }
    void SetTextColor(engine::Color color);
    void Enable();
    void Disable();
};

class SwipedOptions : public engine::Component {
public:
    std::vector<AspectRatioOption> aspectRatioOptions;
    int currentOption = 0;
    engine::Event<float> onOptionSelected;
    // Shown in its own colour (as a picture would be, untinted) while the hint shows, then faded.
    engine::Ref<engine::Image> hintPanel;
    float hintShowingTime = 2;
    float hintDisappearanceTime = 1;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Nothing with fewer than two options; else the index is held within the list.
    void Select(int index);
    // Appends an option that is not in the list yet (same button), then selects it.
    void Select(const AspectRatioOption& option);
    void SelectNext();
    void SelectPrevious();
    // True when the first touch lies in the bottom third of the screen.
    bool IgnoreSwipe() const;
    void ShowHint();

    std::string typeName() const override { return "SwipedOptions"; }

private:
    engine::Routine Hint();
    void SetHintAlpha(float alpha);
    engine::RoutineHandle hint_;
    std::optional<engine::Color> hintColour_;  // the panel's own colour, taken at the first hint
};
