// The 3D-sticker import from the camera screen's upload button: sign-in, the onboarding, the robot
// picked with its files, turned and moved, the leave confirmation; a second visit without the
// onboarding refuses a Draco model and, retried, a model without meshes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/e2e/e2e_support.h"
#include "app/e2e/sticker3d_steps.h"
#include "devservice/dev_service.h"
#include "devservice/service_routes.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"
#include "support/robot_pick.h"

namespace {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;
using ::testing::HasSubstr;

// Builds one text script for two visits to the import, runs it against a local service, then
// judges the run by what it left on disk: the log, the working folder and the list of Android
// calls. The fixture turns points and lengths laid out for a 360 x 640 screen into pixels of the
// screen under test, so one script serves each test parameter. The sample models must be written
// and the service started before RunScenario, because the script holds the models' paths and the
// run needs the service's address.
class Sticker3DRoadTest : public e2e::ScreenRoadTest {
protected:
    // Screen pixels of the point at fractions (fx, fy) of the small screen's 360 x 640.
    std::string At(float x, float y) const {
        // The axes scale separately, so a point keeps its relative place when the proportions
        // differ: on a 720 x 1280 screen At(180, 320) gives "360.000000 640.000000", the centre.
        return std::to_string(x / 360 * screen().width) + " " + std::to_string(y / 640 * screen().height);
    }
    // A length has no axis of its own, so it scales by the shorter side and stays the same with
    // the screen upright or on its side: Px(100) is 200 pixels on both 720 x 1280 and 1280 x 720.
    std::string Px(float d) const { return std::to_string(d / 360 * std::min(screen().width, screen().height)); }
};

// Each hit moves the search on by a single character, so overlapping hits count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_P(Sticker3DRoadTest, ImportTransformAndRefusals) {
    const fs::path run = testing_support::MakeTempFolder("sticker3d-road");
    const fs::path pick = run / "pick";
    {
        // The samples need an engine for their texture.
        testing_support::ResetDevice();
        engine::Engine engine;
        std::string why;
        ASSERT_TRUE(testing_support::WriteRobotPick(run, pick, &why)) << why;
        samples::GltfWriter draco = samples::BoxWriter({1, 1, 1}, 0, {});
        // glTF wants a required extension listed among the used ones as well, hence both entries.
        // Only these lists change here.
        draco.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
        draco.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
        ASSERT_TRUE(engine::files::WriteFileAtomic(pick / "draco.glb", draco.Glb()));
        samples::WriteBox(pick, "no_mesh", {0, 0, 0}, 0);
    }
    devservice::DevService service;
    devservice::ServiceRoutes routes(service);
    std::string error;
    ASSERT_TRUE(service.Start(&error)) << error;
    const std::string kRead = "android.permission.READ_EXTERNAL_STORAGE";
    auto device = [&](app::DeviceProfile& profile) {
        // The read permission starts out unanswered so that the run has to request it; the order
        // check on android_calls.log below needs that request to be there.
        profile.android.permissions[kRead] = "ask-and-grant";
        profile.android.permissions["android.permission.WRITE_EXTERNAL_STORAGE"] = "granted";
    };
    const std::string canvas = "Sticker3DCanvas/";
    const std::string first =
        e2e::SignInToSticker3D() + "screenshot-ui PreviewCamera onboarding.png\ncheck-interface sticker3d-onboarding\n" +
        e2e::PickRobot(pick) + "wait-seconds 0.5\nscreenshot-ui PreviewCamera framed.png\n"
        "check-interface sticker3d-transform\n"
        "tap " + canvas + "TransformPanel/X\n"
        "pinch " + At(180, 320) + " " + Px(100) + " " + Px(160) + " 10\n"
        "drag " + At(180, 200) + " " + At(260, 200) + " 10\n"
        "wait-seconds 0.5\nscreenshot-ui PreviewCamera transformed.png\n"
        "tap " + canvas + "TransformPanel/Cancel\ncheck-interface sticker3d-leave\n"
        "tap " + canvas + "CancelConfirmation/Confirm\n"
        "wait-for ComplexRecordingPanel 60\nwait-seconds 1\n";
    // The second visit: no onboarding; a Draco model, then (retried) a model without meshes.
    const std::string second =
        "tap ComplexRecordingPanel/UploadButton\n"
        "pick-documents " + (pick / "draco.glb").string() + "\n"
        "wait-for " + canvas + "MessagePanel 60\ntap " + canvas + "MessagePanel/Action\n"
        "pick-documents " + (pick / "no_mesh.gltf").string() + " " + (pick / "no_mesh.bin").string() + "\n"
        "wait-for " + canvas + "MessagePanel 60\nwait-seconds 0.2\nscreenshot-ui PreviewCamera refused.png\n"
        "check-interface sticker3d-refused\n"
        "tap " + canvas + "MessagePanel/Cancel\nwait-for ComplexRecordingPanel 60\nquit\n";
    // Both visits go into one run, so the second meets the state the first left behind, and the
    // counts below cover the two together.
    ASSERT_EQ(e2e::RunScenario(run, routes.BaseUrl(), first + second, screen(), device), 0) << e2e::Read(run / "ostrel.log");
    // The working folder holds the last pick (the first pick's folder: ModelImportTest).
    EXPECT_TRUE(fs::exists(run / "persistent/ModelLoading/no_mesh.gltf"));
    // The first visit picked Robot.gltf.bin, which the import stores as robot.gltf, so that is the
    // name that must have gone.
    EXPECT_FALSE(fs::exists(run / "persistent/ModelLoading/robot.gltf"));
    const std::string log = e2e::Read(run / "ostrel.log");
    // The tap on MessagePanel/Action after the Draco refusal loads the scene again, which makes 1
    // + 1 + 1 = 3; MessagePanel/Cancel goes back to the camera screen instead.
    EXPECT_EQ(Count(log, "Scene loaded: sticker3d"), 3u) << "two visits and the retry by name";
    EXPECT_EQ(Count(log, "Scene loaded: main"), 3u) << "the start and the two returns";
    EXPECT_EQ(Count(log, "Onboarding stage"), 1u) << "no onboarding on the second visit";
    EXPECT_THAT(log, HasSubstr("Sorry, Draco model extension not supported. Please try other model."));
    EXPECT_THAT(log, HasSubstr("The model has no meshes to show."));
    // The offset is left open after its first decimal, so the test does not depend on the exact
    // distance the drag yields.
    for (const char* line : {"All Files Present!", "Renderers Count - 1", "Vertex:8", "Orientation: (90, 0, 0)",
                             "Offset: (0.1"})
        EXPECT_THAT(log, HasSubstr(line));
    const std::string calls = e2e::Read(run / "persistent/android_calls.log");
    const size_t request = calls.find("\"request\",\"name\":\"" + kRead + "\"");
    ASSERT_NE(request, std::string::npos) << calls;
    EXPECT_LT(request, calls.find("openDocumentPicker")) << "the read permission is asked before the pick";
    EXPECT_THAT(calls, HasSubstr("image/png,image/jpeg,text/plain,model/x3d+binary,application/octet-stream,"
                                 "application/x-binary,application/macbinary"));

    service.Stop();
    // A failed run keeps its folder, so the log and the screenshots can still be looked at.
    if (!::testing::Test::HasFailure()) fs::remove_all(run);
}

INSTANTIATE_TEST_SUITE_P(Screens, Sticker3DRoadTest, ::testing::ValuesIn(e2e::kScreens), e2e::ScreenName);

}  // namespace
