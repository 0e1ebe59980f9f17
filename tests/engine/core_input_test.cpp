#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class InputTest : public testing_support::EngineTest {
protected:
    InputTest() { Screen::Configure(1080, 1920, 100); }
    // Down one frame, up the next; the tap count the engine gave the touch.
    int Tap(Vector2 at, double gapSeconds) {
        if (gapSeconds > 0) Seconds(gapSeconds, gapSeconds);
        Input::SetTouches({Touch{0, at, {}, TouchPhase::Began}});
        Frames(1, 0.05);
        int down = Input::GetTouch(0).tapCount;
        Input::SetTouches({Touch{0, at, {}, TouchPhase::Ended}});
        Frames(1, 0.05);
        EXPECT_EQ(Input::GetTouch(0).tapCount, down) << "a touch keeps its count for its life";
        return down;
    }
};
}  // namespace

TEST_F(InputTest, TheEngineCountsTapsInQuickSuccessionAtOnePlace) {
    EXPECT_EQ(Tap({100, 100}, 0), 1);
    EXPECT_EQ(Tap({105, 100}, 0.1), 2);
    EXPECT_EQ(Tap({100, 104}, 0.1), 3);
    EXPECT_EQ(Tap({100, 100}, 0.5), 1) << "too late";
    EXPECT_EQ(Tap({300, 100}, 0.05), 1) << "too far (2 inches)";
    Input::SetTouches({Touch{0, {1, 1}, {}, TouchPhase::Began, 5}});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).tapCount, 5) << "a count given by the host stays";
}
