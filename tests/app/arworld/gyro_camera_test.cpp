/*
 * Feeds scripted device attitudes to GyroCamera and checks the rotation its object takes, on the
 * mirrored and unmirrored paths, across disabling, calibration and the recording toggle. Attitudes
 * come in two ways: through an ARWorld read by the installed GyroscopeDevice, or straight through
 * Input::SetGyroAttitude. The fixture makes the tracked camera and the tracker, MakeGyro joins
 * them to a new GyroCamera, and frames must then run before the rotation is read. The current AR
 * world outlives a test, so the fixture saves it first and puts it back at the end.
 */
#include <gtest/gtest.h>

#include "arworld/gyro_camera.h"
#include "capture/options/recording_toggles_controller.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/toggle.h"
#include "facetracking/tracker/tracker_basic.h"
#include "platform/ar/ar_world.h"
#include "platform/ar/gyroscope_device.h"
#include "support/engine_fixture.h"

using namespace engine;
using platform::ar::AttitudeOfDeviceRotation;

namespace {
class GyroCameraTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        savedWorld_ = platform::ar::ARWorldSource::Current();
        auto& visage = GameObject::Create("Tracker");
        visage.SetActive(false);
        tracker = &visage.AddComponent<FaceTracker::TrackerBasic>();
        camera = &GameObject::Create("ObjectsCamera").transform();
        // Away from the origin, so the position check in the first test cannot pass on a parent
        // that was never moved.
        camera->SetPosition({0.5f, 1.5f, -2});
    }
    void TearDown() override { platform::ar::ARWorldSource::Set(savedWorld_); }

    // Sets both mirroring flags to the same value, so a case does not hang on which of them is
    // read. They live on the one tracker of the fixture, so a later call changes them for earlier
    // objects too.
    GyroCamera& MakeGyro(bool mirrored) {
        tracker->isCurrentCameraFrontFacing = mirrored;
        tracker->Data.isMirrored = mirrored;
        auto& parent = GameObject::Create("PlacedObjects");
        auto& gyro = parent.AddComponent<GyroCamera>();
        gyro.trackedCamera = camera;
        gyro.SetTrackerBasic(tracker);
        return gyro;
    }
    // The device turned to R, as the host's gyroscope would read it.
    static void TurnDevice(const Quaternion& r) { Input::SetGyroAttitude(AttitudeOfDeviceRotation(r)); }

    platform::ar::ARWorld savedWorld_;
    FaceTracker::TrackerBasic* tracker = nullptr;
    Transform* camera = nullptr;
};
}  // namespace

TEST_F(GyroCameraTest, TheCameraGyroscopeGivesTheDeviceRotationBack) {
    for (Vector3 euler : {Vector3(0, 0, 0), Vector3(0, 90, 0), Vector3(30, 45, 10), Vector3(-60, 200, 75), Vector3(89, 0, 0)}) {
        platform::ar::ARWorld world;
        world.camera = platform::ar::PoseTrack{{platform::ar::PoseKey{0, {}, euler}}};
        world.gyro.kind = platform::ar::GyroSpec::Kind::Camera;
        platform::ar::ARWorldSource::Set(world);
        platform::ar::GyroscopeDevice::Install();
        Input::SetGyroEnabled(true);
        Frames(1);
        ASSERT_TRUE(Input::gyro().enabled);
        const Quaternion r = Quaternion::Euler(euler);
        // Compared as an angle and not by components, since q and -q are the same rotation.
        EXPECT_LT(Quaternion::Angle(GyroCamera::RawRotation(Input::gyro().attitude), r), 0.05f)
            << euler.x << " " << euler.y << " " << euler.z;
    }
    // Through the parent, on the mirrored path, before the calibration.
    auto& gyro = MakeGyro(true);
    Frames(1);
    // Relies on (89, 0, 0) being the last case of the loop, whose world is still current; a case
    // added after it changes the value expected here.
    EXPECT_LT(Quaternion::Angle(gyro.transform().rotation(), Quaternion::Euler(89, 0, 0)), 0.05f);
    EXPECT_EQ(gyro.transform().position(), camera->position()) << "the parent follows the tracked camera";
}

TEST_F(GyroCameraTest, WithoutAGyroscopeTheAttitudeIsTheIdentity) {
    platform::ar::ARWorld world;
    world.gyro.kind = platform::ar::GyroSpec::Kind::None;
    platform::ar::ARWorldSource::Set(world);
    platform::ar::GyroscopeDevice::Install();
    Input::SetGyroAttitude(Quaternion::Euler(10, 20, 30));  // a stray reading is not seen
    auto& gyro = MakeGyro(true);
    Frames(2);
    EXPECT_FALSE(Input::gyro().enabled) << "switching it on does nothing";
    EXPECT_EQ(Input::gyro().attitude, Quaternion::identity);
    // The identity attitude still passes through the conversion, so the parent is compared with
    // RawRotation(identity) and not with the identity.
    EXPECT_LT(Quaternion::Angle(gyro.transform().rotation(), GyroCamera::RawRotation(Quaternion::identity)), 0.01f);
}

TEST_F(GyroCameraTest, OrientationFlipsApplyOnlyToAnUnmirroredPicture) {
    Input::SetGyroSupported(true);
    struct Case {
        Vector3 device;
        DeviceOrientation orientation;
        bool mirrored;
        Vector3 parent;
    };
    // Each case turns about one axis, where the inverse is the same angle negated, so the expected
    // parent can be written by hand. Yaw 30 becomes -30 in an unmirrored portrait picture but
    // stays 30 in a mirrored one.
    const Case cases[] = {
        {{0, 30, 0}, DeviceOrientation::Portrait, false, {0, -30, 0}},        // yaw from the inverse
        {{0, 30, 0}, DeviceOrientation::LandscapeLeft, false, {0, 30, 0}},
        {{20, 0, 0}, DeviceOrientation::Portrait, false, {20, 0, 0}},
        {{20, 0, 0}, DeviceOrientation::LandscapeRight, false, {-20, 0, 0}},  // pitch from the inverse
        {{0, 30, 0}, DeviceOrientation::Portrait, true, {0, 30, 0}},
        {{20, 0, 0}, DeviceOrientation::LandscapeLeft, true, {20, 0, 0}},
    };
    for (const Case& c : cases) {
        Input::SetDeviceOrientation(c.orientation);
        TurnDevice(Quaternion::Euler(c.device));
        auto& gyro = MakeGyro(c.mirrored);
        // Two frames end well before the one-second calibration, which would take the yaw out of
        // the expected values.
        Frames(2);
        EXPECT_LT(Quaternion::Angle(gyro.transform().rotation(), Quaternion::Euler(c.parent)), 0.05f)
            << c.device.x << " " << c.device.y << " mirrored " << c.mirrored;
        Object::DestroyImmediate(&gyro.gameObject());
    }
}

TEST_F(GyroCameraTest, EnablingAgainKeepsTheParentWhereItIs) {
    Input::SetGyroSupported(true);
    TurnDevice(Quaternion::Euler(10, 20, 0));
    auto& gyro = MakeGyro(false);
    Frames(2);
    gyro.SetEnabled(false);
    TurnDevice(Quaternion::Euler(35, 70, 15));  // turned while off
    Frames(2);
    const Quaternion before = gyro.transform().rotation();
    gyro.SetEnabled(true);
    // The naive offset (parent x inverse(raw), applied after r) would move this parent.
    const Quaternion raw = gyro._rawGyroRotation->rotation();
    // With the frame rotation on the left, an offset on the right keeps the parent only if it
    // equals Inverse(FrameRotation(raw)) * before.
    const Quaternion naive = gyro.FrameRotation(raw) * (before * Quaternion::Inverse(raw));
    // Makes sure this attitude tells the two offsets apart; if they agreed, the check after the
    // next frame would prove nothing.
    ASSERT_GT(Quaternion::Angle(naive, before), 1.0f);
    Frames(1);
    EXPECT_LT(Quaternion::Angle(gyro.transform().rotation(), before), 0.01f);

    // From there the parent turns with the device again.
    TurnDevice(Quaternion::Euler(35, 80, 15));
    Frames(1);
    // The device yaw went from 70 to 80. Only the fact of turning is checked, not the exact angle.
    EXPECT_GT(Quaternion::Angle(gyro.transform().rotation(), before), 5);
}

TEST_F(GyroCameraTest, CalibrationRemovesTheStartingYawAfterASecond) {
    Input::SetGyroSupported(true);
    TurnDevice(Quaternion::Euler(0, 45, 0));
    auto& gyro = MakeGyro(true);
    // The waits stand on either side of one second: at 0.9 s the yaw of 45 still shows, at 1.1 s
    // it has been stored and taken off, 45 - 45 = 0.
    Seconds(0.9);
    EXPECT_LT(Quaternion::Angle(gyro.transform().rotation(), Quaternion::Euler(0, 45, 0)), 0.05f);
    Seconds(0.2);
    EXPECT_NEAR(gyro._calibrationYAngle, 45, 0.01f);
    EXPECT_LT(Quaternion::Angle(gyro.transform().rotation(), Quaternion::identity), 0.05f)
        << "the yaw at start no longer turns the objects";
}

TEST_F(GyroCameraTest, TheGyroToggleSwitchesTheParent) {
    Input::SetGyroSupported(true);
    auto& gyro = MakeGyro(false);
    // Off before the toggle is touched, so the enabled state checked later can only come from the
    // toggle.
    gyro.SetEnabled(false);
    auto& go = GameObject::Create("Toggles");
    go.SetActive(false);
    auto& toggles = go.AddComponent<RecordingTogglesController>();
    toggles.gyroToggle = &CreateUIObject("Gyro").AddComponent<Toggle>();
    toggles.gyroCamera = &gyro;
    go.SetActive(true);
    bool raised = false;
    toggles.OnGyroChanged.Add([&](bool on) { raised = on; });
    toggles.gyroToggle->SetIsOn(true);
    EXPECT_TRUE(raised);
    EXPECT_TRUE(gyro.enabled());
    toggles.gyroToggle->SetIsOn(false);
    EXPECT_FALSE(gyro.enabled());
}
