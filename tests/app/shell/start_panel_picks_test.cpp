/*
 * Tests how the start panel's picker handles pictures and profiles: turning a picked texture
 * upright, reporting files that cannot be decoded, resolving camera answers and gating the upload
 * on the profile status. The handlers are called directly, so no real picker or camera takes part.
 * Results are read from pixels, log lines, a static error event and the active state of two
 * panels.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "backend/records/account_records.h"
#include "engine/core/asset.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/gfx/image_codec.h"
#include "platform/camera/device_capture.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/picking_controller.h"
#include "support/engine_fixture.h"
#include "ui/utils/texture_utils.h"

using namespace engine;
using Orientation = PickingController::ImageOrientation;

namespace {

class StartPanelPicksTest : public testing_support::EngineTest {
protected:
    // panelPicking stays active as created, while the activation panel starts hidden. The tests
    // read a successful pick from the first one closing and a refused profile from the second one
    // opening.
    StartPanelPicksTest() {
        auto& go = GameObject::Create("picking");
        picking = &go.AddComponent<PickingController>();
        picking->panelPicking = &GameObject::Create("panel");
        picking->activateProfilePanel = &GameObject::Create("activate");
        picking->activateProfilePanel->SetActive(false);
    }
    PickingController* picking = nullptr;
};

// 3x2 with every pixel different.
Texture2D& Asymmetric() {
    // The red values run 0, 40, 80 up to 200, so every mirror or turn gives different bytes. No
    // codec is involved, which allows an exact comparison.
    auto& t = AssetStore::Create<Texture2D>(3, 2);
    std::vector<Color32> px;
    for (uint8_t i = 0; i < 6; ++i) px.push_back({uint8_t(i * 40), 0, 0, 255});
    t.SetPixels32(px);
    return t;
}

std::vector<uint8_t> Pixels(const Texture2D& t) {
    auto raw = t.GetRawTextureData();
    return {raw.begin(), raw.end()};
}

}  // namespace

TEST_F(StartPanelPicksTest, RotateTextureFollowsThePickersOrientation) {
    using UniUtils::TextureUtils;
    // The expected pictures are composed from the mirror and quarter-turn helpers: the half turn
    // is two clockwise turns, and code 7 is a mirror followed by a clockwise turn.
    auto& image = Asymmetric();
    auto& mirrored = TextureUtils::MirrorTexture(image);
    auto& cw = TextureUtils::RotateTexture(image, true);
    auto& half = TextureUtils::RotateTexture(cw, true);
    auto& ccw = TextureUtils::RotateTexture(image, false);
    auto& mirroredCw = TextureUtils::RotateTexture(mirrored, true);
    struct Case {
        int code;
        Texture2D* expected;
    } cases[] = {{0, &image}, {1, &half}, {2, &ccw}, {3, &cw}, {4, &mirrored}, {7, &mirroredCw}, {9, &image}};
    for (const auto& c : cases) {
        // A new capture for each case keeps a line logged by one code from counting for another.
        LogCapture log;
        auto& result = PickingController::RotateTexture(image, static_cast<Orientation>(c.code));
        // Even when nothing has to be turned, the result must be a separate texture: it is
        // destroyed below, while the source is used again by the next case.
        EXPECT_NE(&result, &image);
        EXPECT_EQ(result.width(), c.expected->width()) << c.code;
        EXPECT_EQ(Pixels(result), Pixels(*c.expected)) << c.code;
        EXPECT_EQ(log.Contains("handled as Up"), c.code == 9);
        Object::DestroyImmediate(&result);
    }
}

TEST_F(StartPanelPicksTest, AnUndecodablePictureShowsAMessageAndEditsNothing) {
    const auto bad = root() / "bad.jpg";
    ASSERT_TRUE(files::WriteFileAtomic(bad, std::string_view("not a jpeg")));
    int errors = 0;
    auto id = ComplexRecordingController::ShowError->Add([&](std::optional<std::string>, bool) { ++errors; });
    picking->ImageSelectedHandler(bad.string(), Orientation::Up);
    PickingController::SetTextureFromNative(bad.string());
    // The event is static and the handler captures a local counter, so it must be removed before
    // the test returns.
    ComplexRecordingController::ShowError->Remove(id);
    EXPECT_EQ(errors, 2);
    EXPECT_TRUE(picking->panelPicking->activeSelf());
}

TEST_F(StartPanelPicksTest, CameraAnswersAreResolvedIntoAReceivedCopy) {
    const auto shot = root() / "cache" / "camera" / "shot.jpg";  // where the phone's camera answers
    std::filesystem::create_directories(shot.parent_path());
    Texture2D frame(4, 4);
    ASSERT_TRUE(files::WriteFileAtomic(shot, EncodeToJPG(frame, 90)));
    LogCapture log;
    // Neither a failed result nor an OK result that names a missing file may reach postprocessing,
    // and both leave the picking panel open for another try.
    picking->CameraAnswerHandler({"failed", "FAILED", ""});
    picking->CameraAnswerHandler({"picture taken", "OK", "file://" + (root() / "missing.jpg").string()});
    EXPECT_TRUE(log.Contains("msg - 'failed', result - 'FAILED'"));
    EXPECT_FALSE(log.Contains("postprocess path - "));
    EXPECT_TRUE(picking->panelPicking->activeSelf());

    // The logged path must lie in the received folder, so later steps work on the copy and not on
    // the camera's own file.
    picking->CameraAnswerHandler({"picture taken", "OK", "file://" + shot.string()});
    EXPECT_TRUE(log.Contains("postprocess path - " + (root() / "cache" / "received").string()));
    EXPECT_FALSE(log.Contains("postprocess path - " + shot.string()));
    EXPECT_FALSE(picking->panelPicking->activeSelf());
}

TEST_F(StartPanelPicksTest, OnlyAnActivatedProfileOpensTheUploadScene) {
    Backend::UserProfile profile;
    profile.status = "pending";
    picking->CheckProfileAndOpenScene(profile);
    EXPECT_TRUE(picking->activateProfilePanel->activeSelf());
    // Hidden by hand, so that the last check shows the active profile did not open it again. Only
    // the panel is checked here, not the loaded scene.
    picking->activateProfilePanel->SetActive(false);
    profile.status = "Active";
    picking->upload3DStickerSceneName = "sticker3d";
    picking->CheckProfileAndOpenScene(profile);
    EXPECT_FALSE(picking->activateProfilePanel->activeSelf());
}
