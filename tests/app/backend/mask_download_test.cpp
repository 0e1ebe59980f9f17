// A user mask chosen on the camera screen that is not stored yet: fetched by id from the service,
// downloaded, unpacked, set up from its document and put on every face slot.

#include <gtest/gtest.h>

#include "app/backend/backend_fixture.h"
#include "app/backend/sample_packages.h"
#include "backend/search/sticker3d_request_controller.h"
#include "backend/store/object3d_loading_tool.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "facetracking/masks/mask_assets.h"
#include "backend/analytics/facebook_initializer.h"
#include "hub/complex_recording_controller.h"

using CRC = ComplexRecordingController;

namespace {
// The fixture adds an early engine shutdown to the shared backend fixture. Its tests raise the
// mask selection event and then step frames until the controller's MaskIniting flag drops.
class MaskDownloadTest : public backend_testing::BackendTest {
protected:
    ~MaskDownloadTest() override { engine_.reset(); }
};
}  // namespace

// Covers the whole successful path: raising the event starts the load, stepping frames carries it
// through, and the result is read from the controller, the loading tool and the recorded events.
TEST_F(MaskDownloadTest, AServiceMaskIsDownloadedSetUpAndPutOnEveryFace) {
    backend_testing::Packages packages(root() / "packages");
    routes.PutFile("archives/mask.zip", packages.Mask());
    routes.AddMedia({.id = 77, .title = "Painted", .type = "mask", .archive = "archives/mask.zip"});
    engine::GameObject::Create("FacebookInitializer").AddComponent<FacebookInitializer>();

    auto& go = engine::GameObject::Create("FaceMasks");
    auto& masks = go.AddComponent<FaceTracker::FaceMaskInstantiateController>();
    masks.srControll = &go.AddComponent<Backend::Sticker3DRequestController>();
    masks.newMaskPrefab = &FaceTracker::CreateFaceMaskTemplate("UserMask", FaceTracker::MaskLook::FacePaint);
    // Both handlers write to one list, so it keeps the order of errors and panel changes, and its
    // last entry shows how the loading panel was left.
    std::vector<std::string> seen;
    CRC::ShowError->Add([&](std::optional<std::string>, bool) { seen.push_back("error"); });
    CRC::ShowLoadingPanel->Add([&](bool on) { seen.push_back(on ? "panel" : "no-panel"); });

    RecordingContent content;
    content.id = "77";
    content.contentType = RecordingContentType::Mask;
    CRC::MaskSelectedForSpawn->Raise(content);
    // Checked with no frame stepped in between, so the flag has to be set by the time Raise
    // returns.
    EXPECT_TRUE(masks.MaskIniting) << "loading";
    ASSERT_TRUE(StepUntil([&] { return !masks.MaskIniting; }, 20000)) << "the mask never finished loading";
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), "error") == seen.end());
    EXPECT_EQ(seen.back(), "no-panel");
    EXPECT_TRUE(Backend::Object3DLoadingTool::Instance()->IsMaskSaved(77));
    // Adds one for each entry that is still alive, so dead entries in currentMasks do not count
    // towards the four.
    int live = 0;
    for (auto& m : masks.currentMasks) live += m.alive();
    EXPECT_EQ(live, 4);
    EXPECT_EQ(masks.currentMaskID, "77");
}

// The archive and service entry are like those of the successful test, so the template without its
// materials is what makes this load fail.
TEST_F(MaskDownloadTest, ASetUpThatFailsAtOnceEndsTheLoadCleanly) {
    backend_testing::Packages packages(root() / "packages");
    routes.PutFile("archives/mask.zip", packages.Mask());
    routes.AddMedia({.id = 78, .title = "Painted", .type = "mask", .archive = "archives/mask.zip"});
    auto& go = engine::GameObject::Create("FaceMasks");
    auto& masks = go.AddComponent<FaceTracker::FaceMaskInstantiateController>();
    masks.srControll = &go.AddComponent<Backend::Sticker3DRequestController>();
    auto& broken = FaceTracker::CreateFaceMaskTemplate("Broken", FaceTracker::MaskLook::Silver);
    auto* controller = broken.GetComponent<FaceTracker::FaceMaskController>();
    // Both materials go before the template becomes newMaskPrefab, so the controller gets it
    // already broken.
    controller->instanceMat.reset();
    controller->instanceMatNewUV.reset();
    masks.newMaskPrefab = &broken;
    // A counter rather than a flag, so a failure reported twice would show as 2.
    int errors = 0;
    CRC::ShowError->Add([&](std::optional<std::string>, bool) { ++errors; });

    RecordingContent content;
    content.id = "78";
    content.contentType = RecordingContentType::Mask;
    CRC::MaskSelectedForSpawn->Raise(content);
    ASSERT_TRUE(StepUntil([&] { return !masks.MaskIniting; }, 20000));
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(masks.currentMaskID.empty());
    EXPECT_FALSE(masks.MasksActive());
}
