/*
 * Checks which object the input module reports under a pointer, using one panel on a canvas and
 * touches set by hand. Each change of touches is followed by a frame, so that the event system has
 * handled it before the module is asked.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/rect_transform.h"
#include "shell/startup/custom_input_module.h"
#include "support/engine_fixture.h"
#include "support/image_at.h"

using namespace engine;

namespace {
class CustomInputModuleTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        auto& canvas = CreateUIObject("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &testing_support::ImageAt("Panel", canvas.transform(), {100, 100, 300, 300});
        auto& events = GameObject::Create("EventSystem");
        events.AddComponent<EventSystem>();
        module = &events.AddComponent<CustomInputModule>();
    }
    GameObject* panel = nullptr;
    CustomInputModule* module = nullptr;
};

// A finger's own raycast answers for its id; without an event for the id, the first current touch
// is raycast; no hit or no touch gives nothing.
TEST_F(CustomInputModuleTest, ThePointerHitComesFromItsEventOrElseTheFirstTouch) {
    EXPECT_EQ(module->GetPointerHit(), nullptr) << "no touch";

    Input::SetTouches({Touch{3, {150, 150}, {}, TouchPhase::Began}});
    Frames(1);
    EXPECT_EQ(module->GetPointerHit(3), panel) << "the finger's own event";
    EXPECT_EQ(module->GetPointerHit(), panel) << "no mouse event: the first touch is raycast";

    // The finger leaves the panel and the question is for id 7, which has no event. The module
    // must raycast touch 3 at its present place; an answer kept from the frame before would still
    // be the panel.
    Input::SetTouches({Touch{3, {900, 1500}, {}, TouchPhase::Moved}});
    Frames(1);
    GameObject* hit = module->GetPointerHit(7);
    EXPECT_EQ(hit, nullptr) << "the touch now hits nothing, not " << (hit ? hit->name() : "");
    // Touches are static input state, so they are cleared for the next test.
    Input::SetTouches({});
}
}  // namespace
