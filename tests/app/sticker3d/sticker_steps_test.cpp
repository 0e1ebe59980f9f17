/*
 * Runs the sticker scene from a file pick up to the combined transform step and checks what each
 * stage leaves behind. Import() writes a box, opens the scene, queues the pick and steps frames
 * until the transform panel shows. From then on the tests act through button taps, raised gesture
 * events or direct controller calls, and read the results back from the record held by the steps
 * controller. The metric label and panel slide tests need no scene: one calls a plain function,
 * the other runs a coroutine on a bare UI object.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/data/json.h"
#include "engine/gui/text.h"
#include "ui/input/global_events.h"
#include "sticker3d/import_settings_panel.h"
#include "sticker3d/panel_mover.h"
#include "backend/store/sticker_loader.h"
#include "sticker3d/transform_controllers.h"
#include "sticker3d_scene_fixture.h"

namespace {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;
using Sticker3D::StickersState;

// The record stays owned by the steps controller and data merely points into it, so it has to be
// fetched again after each Open() and must not be read once the scene is left.
class StickerStepsTest : public testing_support::Sticker3DSceneTest {
protected:
    // Imports a box of the size and clips given through the scene, up to the combined step.
    void Import(engine::Vector3 size, float minY, const std::vector<std::string>& clips = {}) {
        // The name "box" fixes the two file names picked below, the model and its buffer. Both
        // have to be on disk before the pick is queued.
        samples::WriteBox(pick(), "box", size, minY, clips);
        Open();
        Pick({"box.gltf", "box.bin"});
        // Outcome() is what steps the frames, so the queued pick is answered and imported inside
        // this line. ASSERT macros need a void function, which is why the record is handed back
        // through a field.
        ASSERT_EQ(Outcome(), "TransformPanel");
        data = steps->stickerData.get();
        ASSERT_NE(data, nullptr);
    }
    Sticker3D::StickerData* data = nullptr;
};

TEST_F(StickerStepsTest, StepsAfterTheTransformFollowTheClips) {
    // Both passes reuse the same file names; Import() rewrites them and loads the scene afresh, so
    // the second pass does not inherit clips from the first.
    for (bool clips : {true, false}) {
        Import({0.4f, 0.6f, 0.3f}, 0, clips ? std::vector<std::string>{"Idle", "Wave"} : std::vector<std::string>{});
        EXPECT_EQ(steps->currentState, StickersState::ComplexTransformSetup);
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/TransformPanel/Next"));
        // With clips, Next leads to the animation step; without them that step is skipped and the
        // preview comes straight after the transform.
        EXPECT_EQ(steps->currentState, clips ? StickersState::AnimationsSetup : StickersState::PreviewSetup);
        EXPECT_FALSE(Showing("TransformPanel"));
    }
    // SetMode stores the value before it throws: after SetMode(10) the current state reads 10.
    // Code that catches the exception can't count on finding the previous state there.
    for (int refused : {0, 10}) {
        EXPECT_THROW(steps->SetMode(static_cast<StickersState>(refused)), std::out_of_range);
        EXPECT_EQ(static_cast<int>(steps->currentState), refused) << "the refused value is kept";
    }
}

TEST_F(StickerStepsTest, ImportErrorsShowTheirMessageAndRetryReloadsByName) {
    Open();
    // Three routes through one handler: an empty message opens the go-back panel, one that
    // mentions draco is replaced by the fixed draco text, and other text is shown under the bold
    // title.
    struct Case {
        std::string message;
        std::string shown;  // empty: the go-back panel
    } cases[] = {
        {"", ""},
        {"draco found", Sticker3D::StickersStateController::kDracoMessage},
        {"bad file", "<b>Error occurred!</b>\nbad file"},
    };
    for (const auto& c : cases) {
        // The empty case leaves the go-back panel open, so it is hidden before the next message is
        // tried.
        steps->HideGoBackPanel();
        steps->ModelImportingError(c.message);
        if (c.shown.empty()) {
            EXPECT_TRUE(Showing("BackPanel"));
            continue;
        }
        EXPECT_TRUE(Showing("MessagePanel"));
        EXPECT_EQ(Message(), c.shown);
    }
    // Marked, since a new scene's controller may take the old one's address.
    steps->gameObject().SetName("Sticker3DController (before retry)");
    // The panel still shows the last case, "bad file", so this is the retry offered for an
    // ordinary error.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/MessagePanel/Action"));
    Frames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene()->name(), "sticker3d");
    auto* reloaded = engine::GameObject::FindObjectOfType<Sticker3D::StickersStateController>();
    ASSERT_NE(reloaded, nullptr);
    EXPECT_NE(reloaded->gameObject().name(), "Sticker3DController (before retry)") << "a new scene";

    // The retry replaced the scene, and the fixture's pointers still refer to the old controllers.
    // Open() loads the scene once more and looks them up again.
    Open();
    steps->ModelImportedHandler(nullptr);
    EXPECT_TRUE(Showing("BackPanel")) << "a missing loader stops at the go-back panel";
    EXPECT_EQ(steps->stickerData, nullptr);
}

// A model without meshes is refused; a draco model gets its own message.
TEST_F(StickerStepsTest, ModelsThatCannotBeShownAreRefused) {
    fs::create_directories(pick());
    // A box of size zero is how the sample writer gives a model without meshes.
    samples::WriteBox(pick(), "no_mesh", {0, 0, 0}, 0);
    // The box's own data stays plain. Declaring the extension is enough to get the draco message.
    samples::GltfWriter draco = samples::BoxWriter({1, 1, 1}, 0, {});
    draco.doc["extensionsRequired"] = {"KHR_draco_mesh_compression"};
    draco.doc["extensionsUsed"] = {"KHR_draco_mesh_compression"};
    ASSERT_TRUE(engine::files::WriteFileAtomic(pick() / "draco.glb", draco.Glb()));
    for (auto [file, text] : {std::pair<std::string, std::string>{"draco.glb", Sticker3D::StickersStateController::kDracoMessage},
                              {"no_mesh.gltf", "<b>Error occurred!</b>\nThe model has no meshes to show."}}) {
        Open();
        // The .glb carries its buffer inside and is picked alone; the .gltf needs its .bin picked
        // with it.
        Pick(file == "draco.glb" ? std::vector<std::string>{file} : std::vector<std::string>{file, "no_mesh.bin"});
        ASSERT_EQ(Outcome(), "MessagePanel") << file;
        EXPECT_EQ(Message(), text);
        EXPECT_TRUE(engine::GameObject::Find("pivot-no_mesh") == nullptr);
    }
}

// The loader fits the model to 0.01..2 m on every side only when all three sides are outside.
TEST_F(StickerStepsTest, LoaderFitsTheModel) {
    // The largest side decides the factor. 0.005 is brought up to 0.01 by a scale of 2, and 8
    // comes down to 2 by 0.25. In the middle case 0.5 lies inside the range, so the scale stays 1
    // although 3 and 2.5 are above it.
    struct Case {
        engine::Vector3 size;
        float scale;
    } cases[] = {{{0.005f, 0.004f, 0.002f}, 2}, {{3, 2.5f, 0.5f}, 1}, {{4, 5, 8}, 0.25f}};
    for (const auto& c : cases) {
        const fs::path model = samples::WriteBox(root() / "fit", "box", c.size, 0);
        // Declared before the loader because the callback writes to it while frames are stepped.
        bool loaded = false;
        Sticker3D::StickerLoader loader(
            model, [&](engine::GameObject*, const std::vector<std::string>&) { loaded = true; },
            [](const std::string& error) { ADD_FAILURE() << error; });
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return loaded; }));
        EXPECT_NEAR(loader.LoadedObject()->transform().localScale().x, c.scale, 1e-4f) << c.size.x;
        EXPECT_EQ(loader.LoadedObject()->name(), "pivot-box");
        loader.Unload();
        // Checked without stepping a frame: the object has to be gone at once, and the next pass
        // looks for the same name.
        EXPECT_EQ(engine::GameObject::Find("pivot-box"), nullptr);
    }
}

// The loaded record: clips as records, the rotation kept for saving.
TEST_F(StickerStepsTest, RecordFollowsTheLoadedModel) {
    // The box starts 0.1 below the floor, so the default offset has something to correct later.
    Import({0.4f, 0.6f, 0.3f}, -0.1f, {"A", "B", "C"});
    ASSERT_EQ(data->animations.size(), 3u);
    EXPECT_TRUE(data->animations[0].isOn);
    EXPECT_FALSE(data->animations[2].isOn);
    auto* player = data->GetStickerLoader()->realLoadedParent()->GetComponent<engine::Animation>();
    ASSERT_NE(player, nullptr);
    // The player holds the last clip while the record marks the first as on; the two are separate
    // settings.
    EXPECT_EQ(player->clip->name(), "C");

    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/TransformPanel/X"));
    // The return value is not used. The call matters for what it leaves in finalRotation, so it
    // comes before the record is read and serialised.
    data->getActualRotation();
    EXPECT_EQ(data->stiackerDataVersion, 2);
    EXPECT_NEAR(data->finalRotation.x, 90, 0.01f);
    const std::string json = engine::json::ToJson(*data);
    // Position 1 is right behind the opening brace, so the version must be the first key. The next
    // line fixes the order of two more keys.
    EXPECT_EQ(json.find("\"stiackerDataVersion\":2"), 1u) << json;
    EXPECT_LT(json.find("\"selectedAnim\""), json.find("\"animation\"")) << json;

    // Non-finite values change nothing.
    const engine::Vector3 before = data->offset;
    data->Offset({NAN, 0, 0});
    data->Scale({INFINITY, 1, 1});
    EXPECT_EQ(data->offset, before);
    EXPECT_TRUE(std::isfinite(data->scale.x));

    // The default offset rests the model on y = 0 over the origin.
    steps->PlaceDefaultOffset();
    EXPECT_NEAR(data->GetBoundingBox().min().y, 0, 1e-3f);
    const engine::Vector3 rested = data->offset;
    steps->PlaceDefaultOffset();
    EXPECT_NEAR((data->offset - rested).magnitude(), 0, 1e-4f) << "kept once at or above 0";

    // Leaving unloads the model with its textures, meshes and materials.
    steps->OpenMainScene();
    EXPECT_EQ(engine::GameObject::Find("pivot-box"), nullptr);
}

// Turns, pinches and drags go through the record.
TEST_F(StickerStepsTest, TransformGestures) {
    Import({0.02f, 0.02f, 0.02f}, 0);
    auto* events = GlobalEvents::Instance();
    ASSERT_NE(events, nullptr);
    // Each tap on Y takes off 90 degrees and the angle is not wrapped: three taps give -270, not
    // 90.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/TransformPanel/Y"));
    EXPECT_FLOAT_EQ(data->orientation.y, -270);

    // A pinch multiplies the scale by 1 plus its value. Here 0.02 * 0.4 = 0.008, under the minimum
    // on all sides, so the size is brought back to 0.01.
    events->Pinching.Raise(-0.6f);
    EXPECT_NEAR(data->GetBoundingBox().size().x, 0.01f, 1e-4f) << "the fit rule restores the minimum";
    // The factor would be 1 - 1.5 = -0.5, which would turn the model inside out.
    events->Pinching.Raise(-1.5f);
    EXPECT_GT(data->scale.x, 0) << "a pinch to nothing keeps the model";
    events->Pinching.Raise(NAN);
    EXPECT_TRUE(std::isfinite(data->scale.x));

    // Re-entering the step subscribes once: one pinch scales once.
    steps->SetMode(StickersState::ComplexTransformSetup);
    steps->SetMode(StickersState::ComplexTransformSetup);
    data->Scale({1, 1, 1});
    // Read back, not assumed to be 1, because Scale() also applies the fit rule. A second
    // subscription would give x * 1.21 instead of x * 1.1.
    const float x = data->scale.x;
    events->Pinching.Raise(0.1f);
    EXPECT_NEAR(data->scale.x, x * 1.1f, 1e-4f);

    auto* pivot = engine::GameObject::FindObjectOfType<Sticker3D::StickerPivotUIController>();
    ASSERT_NE(pivot, nullptr);
    pivot->xySpaceMode->SetIsOn(true);
    data->Scale({25, 25, 25});  // 0.5 m high
    events->FingerMoveStarted.Raise({0, 0});
    // Ten moves go far beyond the limit, so the result shows the clamp: half of 0.5 is 0.25, and
    // four times that is 1.
    for (int i = 0; i < 10; ++i) events->MoveFinger.Raise({0, 1});
    EXPECT_NEAR(data->offset.y, 1, 1e-3f) << "clamped to 4 half-heights";
    pivot->xySpaceMode->SetIsOn(false);
    const float x0 = data->offset.x;
    events->MoveFinger.Raise({0.1f, 0});
    EXPECT_NE(data->offset.x, x0) << "a sideways drag moves the model along the camera's right";
}

TEST(MetricTextTest, LabelsRoundHalvesToEven) {
    // 1.125 and 0.0625 are exact in binary, so they are true ties: 112.5 hundredths goes to 112
    // and 62.5 mm to 62. The unit follows the size, from millimetres through centimetres to
    // metres.
    struct Case {
        float metres;
        const char* text;
    } cases[] = {{1.125f, "1.12 m"}, {0.5f, "50 cm"}, {0.0625f, "62 mm"}, {1.234f, "1.23 m"}, {0.1234f, "12.3 cm"},
                 {0.05f, "50 mm"}};
    for (const auto& c : cases) EXPECT_EQ(Sticker3D::MetricText(c.metres), c.text) << c.metres;
}

}  // namespace

// The slide's length follows the start's span over the range; equal anchors are set at once.
class PanelMoverTest : public testing_support::EngineTest {};

TEST_F(PanelMoverTest, SlidesForTheSpansShareOfTheTimeAndSetsEqualAnchorsAtOnce) {
    auto& go = engine::CreateUIObject("Moving");
    engine::Ref<engine::RectTransform> rect = go.GetComponent<engine::RectTransform>();
    using Sticker3D::PanelMover;
    // Equal start anchors give a span of 0 and so a slide of 0 seconds, whatever the time of 5
    // says. No frame is stepped before the check, so the coroutine must place the panel on its
    // first run.
    PanelMover::SetPanelPosition(*rect, {0.5f, 0.5f}, {0.5f, 0.5f});
    rect->StartRoutine(PanelMover::PanelAnimatedCor(rect, {0, 1}, {1, 2}, 1, 5));
    EXPECT_EQ(rect->anchorMin(), (engine::Vector2{0, 1}));
    EXPECT_EQ(rect->anchorMax(), (engine::Vector2{1, 2}));

    // A span of 2 over a range of 1 with time 0.5: one second.
    PanelMover::SetPanelPosition(*rect, {0, 0}, {2, 0});
    rect->StartRoutine(PanelMover::PanelAnimatedCor(rect, {0, 1}, {2, 1}, 1, 0.5f));
    // Five frames of 0.1 are half of the one second. The tolerance of 0.1 allows for one frame
    // more or less.
    Frames(5, 0.1);
    EXPECT_NEAR(rect->anchorMin().y, 0.5f, 0.1f) << "half way after half the time";
    // This brings the total to 1.1 seconds, just past the end, where the target must be met
    // exactly.
    Frames(6, 0.1);
    EXPECT_EQ(rect->anchorMin(), (engine::Vector2{0, 1}));
    EXPECT_EQ(rect->anchorMax(), (engine::Vector2{2, 1}));
}

// The import settings offer one compression; either button closes the panel, changing nothing else.
TEST_F(StickerStepsTest, ImportSettingsOfferNoCompressionAndCloseEitherWay) {
    Open();
    auto* settings = engine::GameObject::FindObjectOfType<Sticker3D::ImportSettingsUIController>();
    ASSERT_TRUE(settings && settings->compression && settings->panel);
    EXPECT_EQ(settings->compression->options(), std::vector<std::string>{"No Compression"});
    EXPECT_EQ(settings->compression->value(), 0);
    const auto state = steps->currentState;
    for (const char* button : {"Default", "Custom"}) {
        SCOPED_TRACE(button);
        // The button tapped at the end of a pass closes the panel, so each pass opens it again.
        settings->panel->SetActive(true);
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ImportSettingsPanel/Compression"));
        ASSERT_TRUE(Showing("ImportSettingsPanel/Compression/List/Item 0"));
        EXPECT_EQ(TextOf("ImportSettingsPanel/Compression/List/Item 0/Label"), "No Compression");
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ImportSettingsPanel/Compression/List/Item 0"));
        EXPECT_EQ(TextOf("ImportSettingsPanel/Compression/Label"), "No Compression");
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), std::string("Sticker3DCanvas/ImportSettingsPanel/") + button));
        EXPECT_FALSE(Showing("ImportSettingsPanel"));
    }
    EXPECT_EQ(steps->currentState, state) << "the step machine is not touched";
}
