/*
 * Replays scripted touches through MobileInputManager and compares the events it raises, written
 * as text, with the expected list. Each script is a list of frames: Play hands one frame of
 * touches to Input, lets the engine run one frame, and the listeners append a line for every
 * event. The screen is fixed at 400 by 800 pixels and 100 dpi, so pixel distances convert to
 * inches by dividing by 100. The listeners have to be added before the first touch, and each
 * script needs a fresh engine. The turn angle is also checked directly, without touches.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes/layers.h"
#include "engine/physics/layer_mask.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/ui_driver.h"
#include "support/engine_fixture.h"
#include "ui/input/graphic_raycaster_layer.h"
#include "ui/input/mobile_input_manager.h"

using namespace engine;
using GameInput::MobileInputManager;

namespace {
// The same scale decides the pair tests: 0.7 inch is 70 pixels, so fingers 40 pixels apart count
// as close and fingers 200 pixels apart do not.
constexpr float kDpi = 100;  // 5 pixels are the move threshold

// One frame of touches: finger id, x, y, phase, and the movement since the previous frame.
struct T {
    int id;
    float x, y;
    TouchPhase phase;
    // The movement is not worked out from the positions, so a script has to keep the two in step.
    // Frames that do not move can leave it out.
    float dx = 0, dy = 0;
};
using Frame = std::vector<T>;

class MobileInputManagerTest : public testing_support::EngineTest {
protected:
    // The initialisers copy the current screen before the body replaces it. The screen settings
    // are static, so without the restore in the destructor they would carry over into later tests.
    MobileInputManagerTest() : savedW_(Screen::width()), savedH_(Screen::height()), savedDpi_(Screen::dpi()) {
        Screen::Configure(400, 800, kDpi);
        // Layer names have to be registered before AddExcludedInterface looks one up by name.
        app::scenes::RegisterLayers();
    }
    ~MobileInputManagerTest() override { Screen::Configure(savedW_, savedH_, savedDpi_); }

    // A canvas with a button-sized image on the "UIdontCapturing" layer at (0..100, 0..100).
    void AddExcludedInterface() {
        auto& canvasGo = CreateUIObject("Canvas");
        canvasGo.AddComponent<Canvas>();
        canvasGo.AddComponent<GraphicRaycasterLayer>();
        GameObject::Create("EventSystem").AddComponent<EventSystem>();
        auto& button = CreateUIObject("Button", &canvasGo.transform());
        button.layer = LayerMask::NameToLayer("UIdontCapturing");
        auto& rect = *AsRectTransform(button.transform());
        // With both anchors and the pivot in the lower left corner, the size delta is the full
        // size and the rectangle starts at the canvas origin. Points 50,50 and 90,50 are then
        // inside the button and 300,300 is outside.
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 0});
        rect.SetPivot({0, 0});
        rect.SetSizeDelta({100, 100});
        button.AddComponent<Image>();
    }

    // Runs the frames and returns every event in order.
    std::vector<std::string> Play(const std::vector<Frame>& frames) {
        auto* manager = MobileInputManager::Instance();
        Frames(1);  // started
        // The listeners hold this local by reference and are not removed, so no gesture may be
        // raised on the same engine once Play has returned.
        std::vector<std::string> out;
        manager->OnTouch.Add([&](Vector3 p) { out.push_back("touch " + Num(p.x) + "," + Num(p.y)); });
        manager->OnMove.Add([&](Vector2 d) { out.push_back("move " + Num(d.x) + "," + Num(d.y)); });
        MobileInputManager::OnStartPinch->Add([&] { out.push_back("startPinch"); });
        MobileInputManager::Pinching->Add([&](float d) { out.push_back("pinch " + Num(d)); });
        MobileInputManager::OnEndPinch->Add([&] { out.push_back("endPinch"); });
        MobileInputManager::OnStartRotating->Add([&] { out.push_back("startRotate"); });
        MobileInputManager::TwoFingersMove->Add([&](Vector2 d) { out.push_back("twoMove " + Num(d.x) + "," + Num(d.y)); });
        MobileInputManager::Rotating->Add([&](float a) { out.push_back("rotate " + Num(a)); });
        MobileInputManager::OnEndRotating->Add([&] { out.push_back("endRotate"); });
        for (const Frame& frame : frames) {
            // The list replaces the whole set of touches for the next frame; a finger left out of
            // a frame is simply not there.
            std::vector<Touch> touches;
            for (const T& t : frame) {
                Touch touch;
                touch.fingerId = t.id;
                touch.position = {t.x, t.y};
                touch.phase = t.phase;
                touch.deltaPosition = {t.dx, t.dy};
                touches.push_back(touch);
            }
            Input::SetTouches(touches);
            Frames(1);
        }
        return out;
    }
    static std::string Num(float v) {
        char buf[32];
        // Two decimals hide rounding noise. Adding 0.0 turns a negative zero into a plain zero, so
        // an exact zero prints as 0.00 and not -0.00.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v) + 0.0);
        return buf;
    }

private:
    int savedW_, savedH_;
    float savedDpi_;
};

constexpr auto B = TouchPhase::Began, M = TouchPhase::Moved, S = TouchPhase::Stationary, E = TouchPhase::Ended,
               C = TouchPhase::Canceled;
}  // namespace

// In the second script the finger is 4 px from its start, then 10 px. The first distance is within
// the threshold and reports nothing; the second passes it, and the event carries that frame's 6
// px, not the full 10.
TEST_F(MobileInputManagerTest, TouchScriptsRaiseTheirGestures) {
    struct Case {
        const char* what;
        std::vector<Frame> frames;
        std::vector<std::string> events;
    };
    // Pair distances are in inches. Fingers going from 200 to 220 px apart give a pinch of 20 /
    // 100 = 0.20. In the turn, the line between them goes from vertical to horizontal at the same
    // 200 px, so the pinch is 0.00 and the angle 90. At one height, 200 px becomes about 200.25, a
    // change of 0.0025 inch that prints as 0.00.
    const std::vector<Case> cases = {
        {"a touch moved 5 px (0.05 inch) is a tap at its last position",
         {{{0, 200, 200, B}}, {{0, 205, 200, M, 5, 0}}, {{0, 205, 200, E}}},
         {"touch 205.00,200.00"}},
        {"past the threshold every moving frame reports that frame's movement, and no tap",
         {{{0, 200, 200, B}}, {{0, 204, 200, M, 4, 0}}, {{0, 210, 200, M, 6, 0}}, {{0, 210, 200, S}},
          {{0, 213, 202, M, 3, 2}}, {{0, 213, 202, E}}},
         {"move 6.00,0.00", "move 3.00,2.00"}},
        {"a cancelled moved touch clears the state: the next tap is a tap",
         {{{0, 200, 200, B}}, {{0, 220, 200, M, 20, 0}}, {{0, 220, 200, C}}, {{0, 100, 300, B}},
          {{0, 102, 300, M, 2, 0}}, {{0, 102, 300, E}}},
         {"move 20.00,0.00", "touch 102.00,300.00"}},
        {"pinch steps report the change since the previous step; rotation follows the top role",
         {{{0, 200, 300, B}, {1, 200, 500, B}},
          {{0, 200, 290, M, 0, -10}, {1, 200, 510, M, 0, 10}},
          {{0, 200, 290, E}, {1, 200, 510, S}}},
         {"startPinch", "startRotate", "pinch 0.20", "rotate 0.00", "endPinch", "endRotate"}},
        {"a clockwise turn of the pair is positive",
         {{{0, 200, 500, B}, {1, 200, 300, B}},
          {{0, 300, 400, M, 100, -100}, {1, 100, 400, M, -100, 100}},
          {{0, 300, 400, E}, {1, 100, 400, E}}},
         {"startPinch", "startRotate", "pinch 0.00", "rotate 90.00", "endPinch", "endRotate"}},
        {"fingers closer than 0.7 inch move together, following the first touch",
         {{{0, 200, 400, B}, {1, 200, 440, B}},
          {{0, 210, 400, M, 10, 0}, {1, 210, 440, M, 10, 0}},
          {{0, 210, 400, E}, {1, 210, 440, E}}},
         {"startPinch", "startRotate", "pinch 0.00", "twoMove 0.10,0.00", "endPinch", "endRotate"}},
        {"at one height B takes both roles: no turn, only two-finger moves",
         {{{0, 100, 400, B}, {1, 300, 400, B}},
          {{0, 100, 400, S}, {1, 300, 410, M, 0, 10}},
          {{0, 100, 400, S}, {1, 300, 410, E}}},
         {"startPinch", "startRotate", "pinch 0.00", "twoMove 0.00,0.00", "endPinch", "endRotate"}},
        {"three touches raise nothing",
         {{{0, 1, 1, B}, {1, 2, 2, B}, {2, 3, 3, B}}, {{0, 1, 1, E}, {1, 2, 2, E}, {2, 3, 3, E}}},
         {}},
        {"without a layer raycaster a touch over interface is still a tap",
         {{{0, 50, 50, B}}, {{0, 50, 50, E}}},
         {"touch 50.00,50.00"}},
    };
    for (const Case& c : cases) {
        // The old engine is destroyed before the new one is built, so two never exist at once.
        // Plain assignment would construct the new one first.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        EXPECT_EQ(Play(c.frames), c.events) << c.what;
    }
}

// Touches over interface on the "UIdontCapturing" layer are skipped whole: no tap, no move.
TEST_F(MobileInputManagerTest, TouchesOverExcludedInterfaceAreSkipped) {
    AddExcludedInterface();
    // A label off the layer drawn over the button: the button below still counts.
    auto& label = CreateUIObject("Label", &UiDriver::Find("Canvas/Button")->transform());
    AsRectTransform(label.transform())->SetSizeDelta({100, 100});
    label.AddComponent<Image>();
    // The first touch moves 40 px, far past the threshold, and would raise a move anywhere else.
    // The tap at 300,300 shows that the manager still listens after a skipped touch.
    EXPECT_EQ(Play({{{0, 50, 50, B}}, {{0, 90, 50, M, 40, 0}}, {{0, 90, 50, E}},
                    {{0, 300, 300, B}}, {{0, 300, 300, E}}}),
              std::vector<std::string>{"touch 300.00,300.00"});
    GraphicRaycasterLayer& raycaster = *GameObject::FindObjectOfType<GraphicRaycasterLayer>();
    EXPECT_FALSE(raycaster.RaycastLayer(9)) << "no touch is down";
    EXPECT_FALSE(raycaster.RaycastLayer(40));
}

// Clockwise is positive, so turning from right to down is 90. Nearly opposite vectors are where
// rounding can push a cosine out of range, and a NaN would fail the comparison.
TEST(SignedTurnTest, ZeroVectorsAndOppositesGiveFiniteAngles) {
    EXPECT_EQ(GameInput::SignedTurn({0, 0}, {1, 0}), 0);
    EXPECT_NEAR(GameInput::SignedTurn({1, 0}, {-1, 1e-9f}), -180, 1e-3);
    EXPECT_NEAR(GameInput::SignedTurn({1, 0}, {0, -1}), 90, 1e-4);
    // The true angle is 45 degrees, but 1e-30 squared underflows to zero in a float, so the
    // vectors count as having no length.
    EXPECT_NEAR(GameInput::SignedTurn({1e-30f, 0}, {1e-30f, 1e-30f}), 0, 1e-6) << "too short to measure";
}
