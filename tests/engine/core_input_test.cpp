/*
 * Plays the host's part by feeding touches, keys and gyroscope state into Input, then reads back
 * what game code would see. For touches and keys the tests run a frame between setting and
 * reading, while gyroscope changes are read back at once.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/input.h"
#include "support/engine_fixture.h"

using namespace engine;

namespace {
class InputTest : public testing_support::EngineTest {
protected:
    // At 100 pixels per inch, the tap 200 pixels away in the test below is 2 inches off.
    InputTest() { Screen::Configure(1080, 1920, 100); }
    // Down one frame, up the next; the tap count the engine gave the touch.
    int Tap(Vector2 at, double gapSeconds) {
        // A gap of zero adds no waiting frame; the tap then takes just its own two frames.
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

// Taps 5 pixels or less apart after 0.1 s count up 1, 2, 3. A 0.5 s gap starts again at 1, and so
// does a jump of 200 pixels even though its gap is only 0.05 s.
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

// A key held by the host is down on its first frame, held while it stays, and up on the frame
// after its release; a pressed key lasts one frame.
TEST_F(InputTest, HeldKeysLastUntilReleased) {
    // The three key states are compared as one value, so a wrong combination fails as a whole.
    struct Seen {
        bool down, held, up;
        bool operator==(const Seen&) const = default;
    };
    auto seen = [] {
        return Seen{Input::GetKeyDown(KeyCode::LeftShift), Input::GetKey(KeyCode::LeftShift),
                    Input::GetKeyUp(KeyCode::LeftShift)};
    };
    Input::SetKeyHeld(KeyCode::LeftShift, true);
    Frames(1);
    EXPECT_EQ(seen(), (Seen{true, true, false}));
    Frames(2);
    EXPECT_EQ(seen(), (Seen{false, true, false}));
    EXPECT_FALSE(Input::GetKey(KeyCode::LeftControl));
    Input::SetKeyHeld(KeyCode::LeftShift, false);
    Frames(1);
    EXPECT_EQ(seen(), (Seen{false, false, true}));
    Frames(1);
    EXPECT_EQ(seen(), (Seen{false, false, false}));

    Input::PressKey(KeyCode::Escape);
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    Frames(1);
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

// Switching on without a gyroscope is dropped, not remembered: gaining support later leaves it
// off. The attitude set at the start is kept, though, and reads as identity until the gyroscope is
// on.
TEST_F(InputTest, GyroscopeReadsOnlyWhenPresentAndSwitchedOn) {
    const Quaternion turned = Quaternion::Euler(10, 20, 30);
    Input::SetGyroAttitude(turned);
    Input::SetGyroEnabled(true);
    EXPECT_FALSE(Input::gyro().enabled) << "no gyroscope: it stays off";
    EXPECT_EQ(Input::gyro().attitude, Quaternion::identity);

    Input::SetGyroSupported(true);
    EXPECT_FALSE(Input::gyro().enabled) << "present but not switched on";
    Input::SetGyroEnabled(true);
    EXPECT_TRUE(Input::gyro().enabled);
    EXPECT_EQ(Input::gyro().attitude, turned);

    // Losing support clears the switch, so getting it back needs a new SetGyroEnabled(true).
    Input::SetGyroSupported(false);
    EXPECT_FALSE(Input::gyro().enabled) << "taking it away switches it off";
    Input::SetGyroSupported(true);
    EXPECT_FALSE(Input::gyro().enabled);
}
