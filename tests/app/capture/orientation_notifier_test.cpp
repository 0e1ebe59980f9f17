/*
 * Drives the simulated device through several orientations and checks what the notifier stores,
 * returns and raises for them.
 */
#include <gtest/gtest.h>

#include "ui/layout/orientation_notifier.h"
#include "engine/core/input.h"
#include "support/engine_fixture.h"

using namespace engine;
using FaceTracker::VisageDeviceOrientation;

namespace {
class OrientationTest : public testing_support::EngineTest {};
}

TEST_F(OrientationTest, MapsTheDeviceAndRaisesOnceInTheFrameItChanges) {
    // Set before the notifier is fetched, so the check below sees a value read at creation, with
    // no frame run in between.
    Input::SetDeviceOrientation(DeviceOrientation::LandscapeLeft);
    auto* notifier = OrientationNotifier::Instance();
    EXPECT_EQ(notifier->CurrOrientation, VisageDeviceOrientation::LandscapeLeft) << "read at creation";
    std::vector<VisageDeviceOrientation> raised;
    notifier->OnOrientationChanged.Add([&](VisageDeviceOrientation o) { raised.push_back(o); });
    Frames(2);
    EXPECT_TRUE(raised.empty());
    // FaceUp and Unknown both map to Portrait. Neighbouring cases map to different values,
    // starting from LandscapeLeft, so four device changes give four raises, two of them carrying
    // Portrait.
    for (auto [device, expected] : {std::pair{DeviceOrientation::FaceUp, VisageDeviceOrientation::Portrait},
                                    std::pair{DeviceOrientation::LandscapeRight, VisageDeviceOrientation::LandscapeRight},
                                    std::pair{DeviceOrientation::PortraitUpsideDown, VisageDeviceOrientation::PortraitUpsideDown},
                                    std::pair{DeviceOrientation::Unknown, VisageDeviceOrientation::Portrait}}) {
        Input::SetDeviceOrientation(device);
        // The static query answers from the input at once, while CurrOrientation is checked after
        // frames have run.
        EXPECT_EQ(OrientationNotifier::GetDeviceOrientation(), expected);
        Frames(2);
        EXPECT_EQ(notifier->CurrOrientation, expected);
    }
    EXPECT_EQ(raised, (std::vector<VisageDeviceOrientation>{VisageDeviceOrientation::Portrait,
                                                             VisageDeviceOrientation::LandscapeRight,
                                                             VisageDeviceOrientation::PortraitUpsideDown,
                                                             VisageDeviceOrientation::Portrait}));
}
