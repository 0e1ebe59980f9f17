/*
 * Turns button clicks into a current view and announces it through OnViewModeSelected. View
 * buttons pass their own mode to Select, and the rotate buttons pass the mode that follows
 * currMode. Bind keeps each listener's id in bindings_ so that disabling can detach exactly what
 * enabling attached.
 */
#include "maskbuilder/camera/view_mode_selector.h"

namespace MaskBuilder {

ViewMode ViewModeSelector::NextInCycle(ViewMode mode) {
    switch (mode) {
        case ViewMode::Front: return ViewMode::Left;
        case ViewMode::Left: return ViewMode::Right;
        case ViewMode::Right:
        case ViewMode::TwoD: return ViewMode::Front;
    }
    return ViewMode::Front;
}

void ViewModeSelector::Select(ViewMode mode) {
    // Stored before the event is raised, so listeners that read currMode see the new view.
    // Choosing the current view again still raises it.
    currMode = mode;
    OnViewModeSelected.RaiseIfExists(mode);
}

void ViewModeSelector::RotateModel() { Select(NextInCycle(currMode)); }

void ViewModeSelector::OnEnable() {
    Select(ViewMode::Front);
    Bind(true);
}

void ViewModeSelector::OnDisable() { Bind(false); }

void ViewModeSelector::Bind(bool on) {
    // Old listeners go first in either case, so binding twice cannot make one click count double.
    for (auto& [button, id] : bindings_)
        if (button) button->onClick.Remove(id);
    bindings_.clear();
    if (!on) return;
    const std::pair<engine::Button*, ViewMode> views[] = {{leftButton.get(), ViewMode::Left},
                                                          {rightButton.get(), ViewMode::Right},
                                                          {frontButton.get(), ViewMode::Front},
                                                          {twoDButton.get(), ViewMode::TwoD}};
    for (auto [button, mode] : views)
        if (button) bindings_.emplace_back(button, button->onClick.Add([this, m = mode] { Select(m); }, this));
    for (engine::Button* button : {rotateModelSingle.get(), rotateModelDouble.get()})
        if (button) bindings_.emplace_back(button, button->onClick.Add([this] { RotateModel(); }, this));
}

}  // namespace MaskBuilder
