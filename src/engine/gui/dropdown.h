#pragma once
// Dropdown: a caption showing the chosen option; a tap opens the option rows under `list`, a tap
// on a row chooses it and closes them. Rows are copies of `itemTemplate` (an inactive object with
// a Button; the first Text in it shows the option), named "Item <index>".

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace engine {

class Dropdown : public Selectable, public IPointerClickHandler {
public:
    Ref<Text> captionText;
    Ref<RectTransform> list;  // the rows' parent, shown while open
    Ref<GameObject> itemTemplate;
    float itemHeight = 100;  // rows stack down from the top of `list`
    Event<int> onValueChanged;

    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);
    const std::vector<std::string>& options() const { return options_; }
    // The chosen index (0 without options).
    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when the value changes.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);

    bool IsExpanded() const;
    void Show();
    void Hide();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnDisable() override;

    // A copy starts closed and without listeners.
    std::unique_ptr<Component> Clone() const override;
    void Remap(const CloneMap& map) override;
    std::string typeName() const override { return "Dropdown"; }

private:
    void Set(int value, bool notify);
    void RefreshShownValue();
    void DestroyRows();

    std::vector<std::string> options_;
    int value_ = 0;
    std::vector<Ref<GameObject>> rows_;
};

}  // namespace engine
