#pragma once
// A message pop-up with one text, an entry animation and an optional automatic close.

#include <optional>
#include <string>

#include "engine/anim/animator.h"
#include "engine/core/component.h"
#include "engine/gui/text.h"

class ErrorMessageController : public engine::Component {
public:
    static constexpr double AutoHideSeconds = 10;

    engine::Ref<engine::Text> message;
    engine::Ref<engine::Animator> anim;
    engine::RoutineHandle cd;
    bool autohideAfterEnable = false;

    // An absent text keeps the shown one; an empty text is shown as empty.
    void ShowMessage(std::optional<std::string> eMessage, bool autoHide);
    void HidePanel();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Countdown();
};
