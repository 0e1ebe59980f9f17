/*
 * Runs the mask controller inside a real engine and judges it by what a player would notice: live
 * copies, the current id, the set-up lock and the panel and error events. Choices go in through
 * the recording hub's static event. What comes back is written to a string journal that the tests
 * search, count or read from the end. Scene tests call SetUpScene first, since it creates the
 * controller and hooks up the journal. User masks load over several frames, so those tests step
 * the engine before checking.
 */
#include <gtest/gtest.h>

#include "arworld/ar_instantiate_controller.h"
#include "arworld/object_placing_in_2d_manager.h"
#include "engine/core/log.h"
#include "facetracking/masks/face_mask_controller.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "facetracking/masks/face_masks_ui_controller.h"
#include "facetracking/effects/face_effect_controller.h"
#include "engine/gui/selectable.h"
#include <fstream>
#include "facetracking/masks/mask_assets.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "support/step_until.h"
#include "support/tracker_fixture.h"
#include "support/user_mask_samples.h"

using namespace engine;
using CRC = ComplexRecordingController;
using FaceTracker::FaceMaskInstantiateController;

namespace {
class FaceMaskEngineTest : public testing_support::TrackerTest {
protected:
    // Not owned: null until SetUpScene runs, and stale once the engine is reset until SetUpScene
    // runs again.
    FaceMaskInstantiateController* masks = nullptr;
    // Kept in the order raised, so back() is the latest event; tests clear it to limit a count to
    // one action.
    std::vector<std::string> events;
    // The scene goes before the journal its listeners write to.
    ~FaceMaskEngineTest() override { engine_.reset(); }

    void SetUpScene() {
        Paths::Configure(persistent(), root() / "cache", OSTREL_SOURCE_DIR "/assets");
        std::filesystem::create_directories(Paths::streamingAssetsPath());
        auto& tracker = MakeTracker("Head Tracker.cfg");
        auto& templates = GameObject::Create("FaceMaskTemplates");
        for (auto [name, look] : {std::pair{"FacePaint", FaceTracker::MaskLook::FacePaint},
                                  std::pair{"Tiger", FaceTracker::MaskLook::Tiger}})
            FaceTracker::CreateFaceMaskTemplate(name, look).transform().SetParent(&templates.transform());
        auto& go = GameObject::Create("FaceMasks");
        masks = &go.AddComponent<FaceMaskInstantiateController>();
        masks->TrackerMasks = &tracker;
        masks->templates = &templates;
        // The error's text and flag are dropped, while the panel's flag becomes two separate
        // words, so back() alone tells whether the panel was last shown or hidden.
        CRC::MaskAdded->Add([this] { events.push_back("added"); });
        CRC::MaskRemoved->Add([this] { events.push_back("removed"); });
        CRC::ShowError->Add([this](std::optional<std::string>, bool) { events.push_back("error"); });
        CRC::ShowLoadingPanel->Add([this](bool on) { events.push_back(on ? "panel" : "no-panel"); });
    }
    // Goes through the same event for masks of both kinds; isDefault tells a built-in mask from a
    // user's one.
    void Choose(const std::string& id, bool isDefault = false) {
        RecordingContent c;
        c.id = id;
        c.contentType = RecordingContentType::Mask;
        c.isDefault = isDefault;
        CRC::MaskSelectedForSpawn->Raise(c);
    }
    // Counts living objects, not entries: a destroyed copy adds 0 even if its entry is still in
    // currentMasks.
    int Live() const {
        int n = 0;
        for (auto& m : masks->currentMasks) n += m.alive();
        return n;
    }
    // A user mask of one glTF layer, stored under its id or in the working folder (no id); its
    // model imports on a worker, so the set-up waits over frames.
    void StoreUserMask(std::optional<int64_t> id) {
        const auto folder = id ? MaskData::GetMaskDirectoryPathById(*id) : MaskData::GetCurrentLocalMaskFolderPath(false);
        std::string why;
        // A failed ASSERT leaves only this helper; the calling test goes on, with newMaskPrefab
        // not set.
        ASSERT_TRUE(testing_support::WriteUserMask(folder, root() / "samples", testing_support::OneObjectLayerDocument(), &why)) << why;
        masks->newMaskPrefab = &FaceTracker::CreateFaceMaskTemplate("UserMask", FaceTracker::MaskLook::FacePaint);
    }
    // Also true at once when no set-up ever started, so callers check MaskIniting beforehand or
    // Live() afterwards.
    bool Settled() { return testing_support::StepUntil(eng(), [&] { return !masks->MaskIniting; }); }
};
}  // namespace

TEST_F(FaceMaskEngineTest, ChoosingPutsOneCopyPerSlotAgainTakesItOffAnotherReplacesIt) {
    SetUpScene();
    Choose("1001");
    EXPECT_EQ(Live(), 4);
    EXPECT_EQ(masks->currentMaskID, "1001");
    EXPECT_TRUE(masks->TrackerMasks->masksEnabled);
    EXPECT_FALSE(masks->MaskIniting);
    // The position in currentMasks must equal the tracker slot, so the copy at index 2 follows
    // face slot 2.
    for (int slot = 0; slot < 4; ++slot)
        EXPECT_EQ(masks->currentMasks[static_cast<size_t>(slot)]->GetComponent<FaceTracker::FaceMaskController>()->FaceMaskIndex(), slot);
    Frames(3);

    events.clear();
    Choose("1002");
    EXPECT_EQ(Live(), 4);
    EXPECT_EQ(masks->currentMaskID, "1002") << "loading another keeps its own id";
    EXPECT_EQ(std::count(events.begin(), events.end(), "removed"), 0) << "replacing raises no removal";

    events.clear();
    Choose("1002");
    EXPECT_EQ(Live(), 0);
    EXPECT_TRUE(masks->currentMaskID.empty());
    EXPECT_FALSE(masks->TrackerMasks->masksEnabled);
    // Taking one mask off raises the removal twice, not once for each of the four copies.
    EXPECT_EQ(std::count(events.begin(), events.end(), "removed"), 2);
}

// Both default ids run in one scene, so the second attempt also depends on the first having
// released the lock.
TEST_F(FaceMaskEngineTest, FailedLoadsEndCleanly) {
    SetUpScene();
    LogCapture log;
    for (const char* id : {"999999", "not-a-number"}) {
        events.clear();
        Choose(id, /*isDefault=*/true);
        EXPECT_FALSE(masks->MaskIniting) << id;
        EXPECT_TRUE(masks->currentMaskID.empty()) << id;
        EXPECT_FALSE(masks->TrackerMasks->masksEnabled) << id;
        EXPECT_NE(std::find(events.begin(), events.end(), "error"), events.end()) << id;
        // With the error last and "no-panel" found as well, the panel must have been hidden before
        // the final error was raised.
        EXPECT_EQ(events.back(), "error") << id;
        EXPECT_NE(std::find(events.begin(), events.end(), "no-panel"), events.end()) << id;
    }
    events.clear();
    Choose("12345");  // a user mask that is not stored, with no service to fetch it from
    EXPECT_FALSE(masks->MaskIniting);
    EXPECT_NE(std::find(events.begin(), events.end(), "error"), events.end());
}

TEST_F(FaceMaskEngineTest, OutsideTriggersClearTheMasksAndTheId) {
    SetUpScene();
    Choose("1001");
    ModeController::DestroyAllMasks->Raise();
    EXPECT_EQ(Live(), 0);
    // The id has to go along with the copies: choosing the current id takes the mask off, so a
    // leftover "1001" would turn the next choice into a removal.
    EXPECT_TRUE(masks->currentMaskID.empty());
    Choose("1001");
    EXPECT_EQ(Live(), 4) << "the same mask applies again afterwards";
}

// Taking the masks off while a user mask's model is still loading ends that set-up: the lock and
// the panel go with it, and the next choice is applied.
TEST_F(FaceMaskEngineTest, ClearingTheMasksDuringASetUpReleasesTheLockAndThePanel) {
    struct Case {
        const char* name;
        // Takes the controller as an argument because each case builds a new scene and with it a
        // new controller.
        std::function<void(FaceMaskInstantiateController&)> clear;
    };
    const Case cases[] = {
        {"the hub's DestroyAllMasks", [](auto&) { ModeController::DestroyAllMasks->Raise(); }},
        {"a photo taken", [](auto& m) { m.StopRecordingHandler(); }},
        {"the builder's preview closed", [](auto& m) { m.DestroyCurrentMasks(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset first, because assigning alone would construct the new engine while the old one
        // still lives. The journal is cleared after that, which drops anything the old scene
        // raised on its way out.
        engine_.reset();
        engine_ = std::make_unique<Engine>();
        events.clear();
        SetUpScene();
        StoreUserMask(5001);
        Choose("5001");
        // If the load were already over, clearing would be an ordinary removal and the case would
        // prove nothing.
        ASSERT_TRUE(masks->MaskIniting) << "the model is still loading";
        c.clear(*masks);
        // Gives the abandoned load plenty of frames to finish, so that a late completion putting
        // masks on or showing the panel again would be caught below.
        Frames(600);
        EXPECT_FALSE(masks->MaskIniting);
        EXPECT_EQ(events.back(), "no-panel");
        EXPECT_EQ(Live(), 0);

        Choose("5001");
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Live(), 4) << "the mask is chosen again";
        EXPECT_EQ(masks->currentMaskID, "5001");
        EXPECT_EQ(events.back(), "no-panel");
    }
}

// Re-applying after a camera switch while the mask is still being set up starts it afresh.
TEST_F(FaceMaskEngineTest, ReapplyingDuringASetUpAppliesTheMask) {
    SetUpScene();
    StoreUserMask(5001);
    Choose("5001");
    ASSERT_TRUE(masks->MaskIniting);
    // No id is passed, so the controller must still know the choice whose set-up it restarts.
    masks->ReimitMasks();
    ASSERT_TRUE(Settled());
    EXPECT_EQ(Live(), 4);
    EXPECT_EQ(masks->currentMaskID, "5001");
    EXPECT_EQ(events.back(), "no-panel");
}

// The builder's preview removed while its model loads hides the panel; a new preview shows.
TEST_F(FaceMaskEngineTest, ClosingThePreviewDuringItsSetUpHidesThePanel) {
    SetUpScene();
    StoreUserMask(std::nullopt);
    masks->InstantinateNewMasksPreview();
    // Proves the preview's set-up has begun and is unfinished, since "no-panel" would otherwise be
    // last.
    ASSERT_EQ(events.back(), "panel");
    masks->DestroyCurrentMasks();
    Frames(600);
    EXPECT_EQ(events.back(), "no-panel");
    EXPECT_FALSE(masks->MaskIniting);

    masks->InstantinateNewMasksPreview();
    // Waits for the copies rather than the lock, so a preview that ends without any masks fails
    // here.
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return Live() == 4; }));
    EXPECT_EQ(events.back(), "no-panel");
}

// Any choice puts down the object in hand on both placers; only masks go further.
TEST_F(FaceMaskEngineTest, EveryChoiceMakesBothPlacersPutDownTheObjectInHand) {
    SetUpScene();
    auto& flat = GameObject::Create("ObjectPlacingIn2DManager").AddComponent<ObjectPlacingIn2DManager>();
    // Creates an object under the flat placer's parent and puts it in hand, as if the user were
    // still placing it.
    auto hold = [&flat](const char* name) {
        auto& go = GameObject::Create(name, &flat.ObjectsParent());
        flat.StartPlacingGo(&go);
        return &go;
    };
    int arPutDown = 0;
    // This test creates no AR placer; a counter on its event shows that the request was sent. The
    // count runs on through the test: 1, 2, then 3.
    ARInstantiateController::ForcePlaceObject.Create().Add([&arPutDown] { ++arPutDown; });
    GameObject* first = hold("first");
    RecordingContent model;
    model.id = "77";
    model.contentType = RecordingContentType::Object;
    // Raised directly because Choose marks its content as a mask.
    CRC::MaskSelectedForSpawn->Raise(model);
    EXPECT_FALSE(flat.placingGo);
    // Putting down means the object stays in the scene as a placed one, rather than being
    // discarded.
    EXPECT_EQ(flat.PlacedObjects(), std::vector<GameObject*>{first});
    EXPECT_EQ(arPutDown, 1);
    EXPECT_EQ(Live(), 0);
    EXPECT_TRUE(masks->currentMaskID.empty());
    GameObject* second = hold("second");
    Choose("1001");
    EXPECT_EQ(flat.PlacedObjects(), (std::vector<GameObject*>{first, second}));
    EXPECT_EQ(arPutDown, 2);
    EXPECT_EQ(Live(), 4);

    // A disabled placer holds nothing any more.
    flat.SetEnabled(false);
    EXPECT_TRUE(flat.PlacedObjects().empty());
    // The AR side must still be told when the flat placer is disabled.
    Choose("1002");
    EXPECT_EQ(arPutDown, 3);
}

// Needs no scene: the fix-ups are a static function that edits the given template according to the
// id.
TEST_F(FaceMaskEngineTest, CatalogueFixUpsAdjustTheirTemplates) {
    using namespace FaceTracker;
    auto make = [](int watchers) -> GameObject& {
        auto& go = GameObject::Create("template");
        // Made inactive before the watchers are added, so they are edited while the template is
        // dormant.
        go.SetActive(false);
        for (int i = 0; i < watchers; ++i)
            go.AddComponent<FaceEffectController>().FaceActions.push_back(
                {ActionUnitType::LeftEyeClosed, ConditionType::SmallerThan, 0.2f, 0});
        return go;
    };
    auto& a = make(2);
    FaceMaskInstantiateController::ApplyCatalogueFixUps(a, "189375");
    auto wa = a.GetComponents<FaceEffectController>();
    EXPECT_FALSE(wa[0]->enabled());
    EXPECT_EQ(wa[1]->FaceActions[0].Condition, ConditionType::BiggerThan);
    // With BiggerThan and -1000, an input of 0 passes (0 > -1000), whereas the original
    // SmallerThan 0.2 would fail for an open value such as 0.5.
    EXPECT_FLOAT_EQ(wa[1]->FaceActions[0].Value, -1000);
    EXPECT_TRUE(wa[1]->FaceActions[0].IsActive(0)) << "always true";

    auto& b = make(1);
    FaceMaskInstantiateController::ApplyCatalogueFixUps(b, "189377");
    auto wb = b.GetComponents<FaceEffectController>();
    // The action is replaced, not joined by a second one; the ASSERT also guards the indexing that
    // follows.
    ASSERT_EQ(wb[0]->FaceActions.size(), 1u);
    EXPECT_EQ(wb[0]->FaceActions[0].Type, ActionUnitType::JawDrop);
    EXPECT_TRUE(wb[0]->FaceActions[0].IsARkitActionActive(0));

    auto& c = make(1);
    FaceMaskInstantiateController::ApplyCatalogueFixUps(c, "189372");
    // Starts at 0, as the unlisted id below confirms, so 0.3 can only come from the fix-up.
    EXPECT_FLOAT_EQ(c.GetComponent<FaceEffectController>()->FaceActions[0].ARkitValue, 0.3f);
    auto& d = make(1);
    FaceMaskInstantiateController::ApplyCatalogueFixUps(d, "1001");
    EXPECT_FLOAT_EQ(d.GetComponent<FaceEffectController>()->FaceActions[0].ARkitValue, 0) << "other ids unchanged";
}

TEST_F(FaceMaskEngineTest, DeleteButtonShowsOnlyForPaintedUserMasks) {
    SetUpScene();
    auto& panel = GameObject::Create("panel");
    // Stays inactive until deleteBtn is assigned, so the controller comes to life with its button
    // in place.
    panel.SetActive(false);
    auto& ui = panel.AddComponent<FaceTracker::FaceMasksUIController>();
    auto& button = GameObject::Create("delete", &panel.transform()).AddComponent<Button>();
    ui.deleteBtn = &button;
    panel.SetActive(true);
    auto maskFolder = persistent() / "LocalMasks" / "painted";
    std::filesystem::create_directories(maskFolder);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // rescan. One byte is enough, as the mask only has to be found, not drawn.
    std::ofstream(maskFolder / "mask.png") << "x";
    FaceMasksData::Instance().UpdateLocalMasks();
    // A copy, looked up by folder name after the rescan, so it stays valid once the folder is
    // deleted.
    MaskData painted = FaceMasksData::Instance().GetMaskByName("painted");
    // The catalogue mask comes first because the button starts out active: hiding it here is the
    // handler's doing, and so is showing it for the painted mask.
    FaceMaskInstantiateController::OnMaskSelected->Raise(FaceMasksData::Instance().GetMaskById(1001));
    EXPECT_FALSE(button.gameObject().activeSelf());
    FaceMaskInstantiateController::OnMaskSelected->Raise(painted);
    EXPECT_TRUE(button.gameObject().activeSelf());
    // The click carries no mask, so the controller deletes the one selected last.
    button.onClick.Raise();
    EXPECT_FALSE(std::filesystem::exists(maskFolder));
    ui.hideDelB();
    EXPECT_FALSE(button.gameObject().activeSelf());
}
