#pragma once
// A banner that fades a short notice in, holds it and fades it out; a new notice restarts the fade.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ComingSoonUiController : public engine::Component {
public:
    engine::Ref<engine::Image> backgroundImg;
    engine::Ref<engine::Text> text;
    float showTime = 3;
    float fadeInTime = 1;  // also the fade-out time

    // The text (or "Coming soon!" when empty) in white over the background.
    void ShowComingSoon(const std::string& message);
    void ShowComingSoon(const std::string& message, bool showBackground, engine::Color32 textColor);
    std::string typeName() const override { return "ComingSoonUiController"; }

private:
    engine::Routine Show();
    engine::Routine Fade(bool in);
    void SetAlpha(float alpha);

    engine::RoutineHandle show_;
};
