// Automatic AR quality stepped by synthetic frame rates.

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/quality_settings.h"
#include "engine/data/prefs.h"
#include "arworld/quality_controller.h"
#include "support/engine_fixture.h"

using engine::GameObject;
using Q = QualityController::VelmorantQuality;
namespace ar = platform::ar;

namespace {

// Runs the controller on simulated time: At(15, 1.1) steps frames of 1/15 second for 1.1 seconds,
// so the measured rate is exact and no test waits on a real clock.
class QualityControllerTest : public testing_support::EngineTest {
protected:
    // Creates the controller with its four AR managers wired and returns before any frame has run.
    // Stored preferences and fields such as verticalEnabled must therefore be set before the
    // test's first Frames(1), when the controller reads them.
    QualityController& Make() {
        auto& origin = GameObject::Create("XR Origin");
        auto& q = GameObject::Create("QualityController").AddComponent<QualityController>();
        q.environmentProbeManager = &origin.AddComponent<ar::AREnvironmentProbeManager>();
        q.arOcclusionManager = &origin.AddComponent<ar::AROcclusionManager>();
        q.arCameraManager = &origin.AddComponent<ar::ARCameraManager>();
        q.arPlaneManager = &origin.AddComponent<ar::ARPlaneManager>();
        return q;
    }
    // Seconds at a steady rate.
    void At(double fps, double seconds) { Seconds(seconds, 1.0 / fps); }
};

}  // namespace

TEST_F(QualityControllerTest, ASteadyFifteenFpsStepsHighToMediumToLowAndStops) {
    engine::Prefs::SetInt("lastQualitySettings", 2);
    auto& q = Make();
    Frames(1);
    ASSERT_EQ(QualityController::currentQualityLevel(), Q::arHigh);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_TRUE(q.environmentProbeManager->enabled());
    EXPECT_FALSE(q.arOcclusionManager->enabled()) << "occlusion stays off on Android";
    EXPECT_EQ(q.arCameraManager->requestedLightEstimation, q.highQLightEstimation);

    // The rate is judged about once a second. The extra tenth makes sure the first window closes,
    // and each further second then closes one more.
    At(15, 1.1);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arMedium);
    EXPECT_EQ(q.arCameraManager->requestedLightEstimation, q.medQLightEstimation);
    At(15, 1.0);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arLow);
    EXPECT_FALSE(q.environmentProbeManager->enabled());
    EXPECT_EQ(q.arCameraManager->requestedLightEstimation, q.lowQLightEstimation);
    // Arriving at the lowest level leaves the flag set. It is cleared by the next slow window,
    // when there is no lower level to go to.
    EXPECT_TRUE(q.canDecreaseQuality);
    At(15, 1.0);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arLow);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_FALSE(q.canDecreaseQuality);

    // A fluid rate steps up again; rates between the thresholds do not.
    At(60, 1.1);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arMedium);
    // Stepping up makes room below again, so the flag must come back or a later slowdown would
    // have no effect.
    EXPECT_TRUE(q.canDecreaseQuality);
    At(60, 1.0);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arHigh);
    // Four seconds cover several windows, so the unchanged level is a decision and not a window
    // still being filled.
    At(35, 4.0);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arHigh);
}

TEST_F(QualityControllerTest, FaceTrackingSuspendsSteppingAndPlaneTrackingReappliesTheLevel) {
    auto& q = Make();
    Frames(1);
    ASSERT_EQ(QualityController::currentQualityLevel(), Q::arMedium) << "no stored level";
    q.SetFrontCameraSettings();
    EXPECT_FALSE(q.environmentProbeManager->enabled());
    // Ten frames a second would step down and sixty would step up. With stepping suspended,
    // neither moves the level from medium.
    At(10, 3.0);
    At(60, 3.0);
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arMedium);
    q.ResetQualitySettings();
    // The reset applies the settings of the current level again, which brings back the probes that
    // the front camera settings had switched off.
    EXPECT_TRUE(q.environmentProbeManager->enabled());
    At(10, 3.1);  // the first window may still hold the fluid frames
    EXPECT_EQ(QualityController::currentQualityLevel(), Q::arLow);
}

TEST_F(QualityControllerTest, AStoredLevelIsClampedAndHorizontalPlanesWhenVerticalIsOff) {
    // Stored values outside the range go to the nearest end: 7 becomes high (2) and -3 becomes low
    // (0), while 1 is kept as medium.
    for (auto [stored, level] : {std::pair{7, Q::arHigh}, {-3, Q::arLow}, {1, Q::arMedium}}) {
        engine::Prefs::SetInt("lastQualitySettings", stored);
        auto& q = Make();
        q.verticalEnabled = false;
        Frames(1);
        EXPECT_EQ(QualityController::currentQualityLevel(), level) << stored;
        EXPECT_EQ(q.arPlaneManager->requestedDetectionMode, q.horizontalOnly);
        // Destroyed at once, so that the controller of one case is gone before the next is made;
        // the current level is static and shared between them.
        engine::Object::DestroyImmediate(&q.gameObject());
    }
}
