// The carousel's categories: applying one (page, side panel buttons, tip) and the tips.

#include "library/carousel/bottom_slider_controller.h"
#include "library/carousel/mode_picking_item.h"
#include "engine/core/application.h"
#include "engine/core/time.h"
#include "hub/side_panel_hub.h"
#include "ui/tips/tip_counter.h"

namespace {
using Mode = NewUI::SidePanelHub::PanelMode;

// Tips show while their counter is at most this.
constexpr int kLastTipShowing = 2;
}  // namespace

// Minus one makes modeChanged ask the label list for its page.
void bottomSLiderController::UpdateMode() { modeChanged(-1); }

// The argument is ignored and the picker is asked for its nearest page instead. The category thus
// switches as soon as another label becomes the nearest during a drag, and moves that stay near
// the same label do nothing.
void bottomSLiderController::modeChanging(int) {
    if (!modePicker) return;
    const int nearest = modePicker->NearestPage();
    if (nearest != currentMode) modeChanged(nearest);
}

void bottomSLiderController::modeChanged(int target) {
    if (target == -1) target = modePicker ? modePicker->CurrentPage() : 0;
    if (target < 0 || target >= static_cast<int>(items.size())) return;
    // Applying the category in force again is no new visit: its tip stays as it is.
    const bool newVisit = target != currentMode;
    currentMode = target;
    // This has to come before ApplyCategory, which may show the new category's tip; the other way
    // round that tip would vanish at once.
    if (newVisit) HideAllTips();
    if (sliderHolder) sliderHolder->GoToScreen(target);
    for (size_t i = 0; i < sideItems.size(); ++i)
        if (auto& label = sideItems[i]) static_cast<int>(i) == target ? label->MakeActive() : label->MakeInactive();
    ApplyCategory(items[target], newVisit);
}

// Names are compared exactly, so a category in items needs one of these four spellings. Any other
// name gets Mode::None and no tip.
void bottomSLiderController::ApplyCategory(const std::string& name, bool newVisit) {
    auto buttons = [this](Mode mode) {
        if (sidePanelC) sidePanelC->SpawnButtons(mode);
    };
    if (name == "Models") {
        buttons(Mode::Models);
    } else if (name == "Masks") {
        if (newVisit) CheckTipsStatusAndShow(MasksTooltipPPKey, MaskTips, MaskTipsC, MaskTipsDuration);
        buttons(Mode::Masks);
    } else if (name == "Filters") {
        buttons(Mode::Filters);
        if (newVisit) CheckTipsStatusAndShow(FiltersTooltipPPKey, FilterTips, FIlterTipsC, FilterTipsDuration);
    } else if (name == "Avatars") {
        buttons(Mode::Avatars);
        if (newVisit) CheckTipsStatusAndShow(AvatarTooltipPPKey, AvatarTips, AvatarTipsC, AvatarTipsDuration);
    } else {
        buttons(Mode::None);
    }
}

void bottomSLiderController::CheckTipsStatusAndShow(const std::string& key, const engine::Ref<engine::GameObject>& tip,
                                                    engine::RoutineHandle& timer, float duration) {
    // Stored counts of 0, 1 and 2 let the tip show and 3 stops it, which makes three showings.
    if (engine::Prefs::GetInt(key, 0) > kLastTipShowing) return;
    if (tip) tip->SetActive(true);
    // A timer left from an earlier showing would hide the tip before its new time is up.
    StopRoutine(timer);
    timer = StartRoutine(AutohideTips(tip, duration));
    UniUtils::Tips::CountShowing(key);
}

engine::Routine bottomSLiderController::AutohideTips(engine::Ref<engine::GameObject> tip, float duration) {
    float shown = 0;
    while (shown < duration) {
        co_await engine::NextFrame{};
        // Only focused frames count. With a duration of 3, a tip seen for one second before the
        // focus is lost still needs two more focused seconds.
        if (engine::Application::isFocused()) shown += static_cast<float>(engine::Time::deltaTime());
    }
    if (tip) tip->SetActive(false);
}

// The timers are stopped together with the tips, so none is left to cut a later showing short.
void bottomSLiderController::HideAllTips() {
    for (auto* timer : {&FIlterTipsC, &MaskTipsC, &AvatarTipsC}) StopRoutine(*timer);
    for (auto* tip : {&FilterTips, &MaskTips, &AvatarTips})
        if (*tip) (*tip)->SetActive(false);
}
