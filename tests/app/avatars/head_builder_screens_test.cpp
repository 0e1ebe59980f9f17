// The head builder's screens over a stand-in head: option choices and slider drags recorded and
// stepped through, the category tabs, the slider widget's modes and the way out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "avatars/builder/avatar_builder.h"
#include "avatars/builder/builder_history.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/preset_list_item.h"
#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "shell/modes/mode_controller.h"
#include "support/engine_fixture.h"
#include "support/fake_face.h"
#include "support/head_builder_samples.h"
#include "ui/colours/bs_slider.h"

namespace {
using namespace Velmorant::Avatars;
using engine::GameObject;
using testing_support::FakeFace;

// The order matters: it is the order of the weights in the GetAllFaceBS snapshots that the history
// stores and the tests compare.
std::vector<std::string> FaceNames() {
    return {"face_jaw_wide", "face_cheeks_full", "face_chin_soft", "face_chin_long", "face_cheeks_thin",
            "nose_straight", "nose_long",        "nose_narrow",    "nose_wide",      "nose_short"};
}

class HeadBuilderScreensTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
        auto& host = GameObject::Create("Host");
        faces = &host.AddComponent<FaceBuilderController>();
        faces->makeHead = [this] {
            face = std::make_unique<FakeFace>(FaceNames());
            return FaceBuilderController::Head{&GameObject::Create("Head"), face.get(), nullptr};
        };
        history = &host.AddComponent<FaceBuilderHistory>();
        history->faceBuilderController = faces;
        history->undoButton = &Button("Undo");
        history->redoButton = &Button("Redo");
        // Awake is called by hand once the controller and both buttons are assigned, so whatever
        // it does with them finds them set.
        history->Awake();
        // This has to be connected before CreateFace below. It gives the history its base entry,
        // without which the counts of one and two entries in the tests would not hold.
        faces->onFaceCreated = [this](FaceWeights& w) { history->Begin(w.GetAllFaceBS()); };

        auto& templates = GameObject::Create("Templates");
        // The cell and slider templates hang under an inactive parent, so they serve only as
        // patterns and do not count as visible items.
        templates.SetActive(false);
        auto& cellGo = GameObject::Create("Cell", &templates.transform());
        cell = &cellGo.AddComponent<PresetListItem>();
        cell->button = &cellGo.AddComponent<engine::Button>();
        cell->outline = &GameObject::Create("Outline", &cellGo.transform());
        auto& sliderGo = GameObject::Create("Slider", &templates.transform());
        sliderTemplate = &sliderGo.AddComponent<UI::BSSlider>();
        sliderTemplate->slider = &sliderGo.AddComponent<engine::Slider>();
        sliderTemplate->title = &sliderGo.AddComponent<engine::Text>();

        options = &host.AddComponent<FaceBuilderFaceOptionsController>();
        options->optionsPanel = &GameObject::Create("OptionsPanel");
        // The container is the panel itself, so hiding the panel hides the cells in it too.
        options->optionsContainer = &options->optionsPanel->transform();
        options->cellTemplate = cell;
        options->faceBuilderController = faces;
        options->history = history;
        sliders = &host.AddComponent<FaceBuilderAdwancedBSController>();
        sliders->slidersPanel = &GameObject::Create("SlidersPanel");
        sliders->container = &sliders->slidersPanel->transform();
        sliders->sliderTemplate = sliderTemplate;
        sliders->faceBuilderController = faces;
        sliders->history = history;
        options->faceBuilderAdwancedBSController = sliders;
        // Connects a history step back to the grid. Without it, undo would restore the head and
        // the config but leave the outline on the option just taken back.
        history->onOptionRestored = [this](FacePart part, int64_t id) { options->UpdateSelection(part, id); };
        faces->CreateFace();
        // Set on the controller and not through the grid, so no entry is recorded and each test
        // starts with the base alone.
        faces->SetFaceOption(0);
    }

    UndoRedoButtonAvatar& Button(const char* name) {
        auto& go = GameObject::Create(name);
        auto& look = go.AddComponent<UndoRedoButtonAvatar>();
        look.button = &go.AddComponent<engine::Button>();
        look.image = &go.AddComponent<engine::Image>();
        return look;
    }

    // Gives one flag for each cell in grid order, so a comparison catches a second outline as well
    // as a missing one.
    std::vector<bool> Outlined() const {
        std::vector<bool> on;
        for (auto& item : options->items) on.push_back(item->outline->activeSelf());
        return on;
    }

    FaceBuilderController* faces = nullptr;
    FaceBuilderHistory* history = nullptr;
    FaceBuilderFaceOptionsController* options = nullptr;
    FaceBuilderAdwancedBSController* sliders = nullptr;
    PresetListItem* cell = nullptr;
    UI::BSSlider* sliderTemplate = nullptr;
    std::unique_ptr<FakeFace> face;
};

TEST_F(HeadBuilderScreensTest, AnOptionIsOutlinedRecordedAndSteppedThrough) {
    options->ShowOptionPanel(true);
    options->SpawnOptions(FacePart::Nose);
    ASSERT_EQ(options->items.size(), 2u);
    EXPECT_EQ(options->items[1]->gameObject().name(), "Option-1");
    EXPECT_FALSE(history->undoButton->active());
    const auto before = face->GetAllFaceBS();

    // Selecting the cell runs the whole chain: the shape is applied, the outline moves and an
    // entry joins the base, which makes two.
    options->items[1]->SelectSticker();
    EXPECT_EQ(Outlined(), (std::vector<bool>{false, true}));
    ASSERT_EQ(history->history.actions().size(), 2u);
    const AvatarHistoryAction& entry = history->history.actions().back();
    EXPECT_EQ(entry.facePart, FacePart::Nose);
    EXPECT_EQ(entry.prevOption, 0);
    EXPECT_EQ(entry.option, 1);
    EXPECT_EQ(face->GetBSValue("nose_long"), 100);
    const auto after = face->GetAllFaceBS();
    EXPECT_TRUE(history->undoButton->active());

    // One undo has to bring back three things together: the weights, the stored option and the
    // outline. The entry holds the first two, and the outline follows through onOptionRestored.
    history->Undo();
    EXPECT_EQ(face->GetAllFaceBS(), before);
    EXPECT_EQ(FaceBuilderController::currentConfig().noseOption, 0);
    EXPECT_EQ(Outlined(), (std::vector<bool>{true, false})) << "the grid follows the step";
    EXPECT_FALSE(history->undoButton->active());
    EXPECT_TRUE(history->redoButton->active());
    history->Redo();
    EXPECT_EQ(face->GetAllFaceBS(), after);
    EXPECT_EQ(FaceBuilderController::currentConfig().noseOption, 1);
}

TEST_F(HeadBuilderScreensTest, ADragRecordsOneEntryOnItsLiftAndUndoesWhole) {
    sliders->ShowSlidersForOption(FacePart::Nose);
    // The nose has two sliders, and the one at index 1 is used because its range also reaches
    // below zero.
    ASSERT_EQ(sliders->sliders.size(), 2u);
    UI::BSSlider& width = *sliders->sliders[1];
    EXPECT_EQ(width.gameObject().name(), "Nose width");
    EXPECT_EQ(width.slider->minValue(), -1);
    const auto before = face->GetAllFaceBS();
    // Each value is applied to the head at once, so the user sees the drag. With a lower limit of
    // -0.8, the last one gives 0.75 * -80 = -60.
    for (float v : {-0.2f, -0.5f, -0.75f}) width.slider->SetValue(v);
    EXPECT_FLOAT_EQ(face->GetBSValue("nose_wide"), -0.8f * 75);
    EXPECT_EQ(history->history.actions().size(), 1u) << "nothing recorded while dragging";
    engine::PointerEventData lift;
    width.OnPointerUp(lift);
    ASSERT_EQ(history->history.actions().size(), 2u);
    // The entry's earlier snapshot dates from before the first of the three moves, not the last.
    // That is why a single undo takes back the whole drag.
    EXPECT_EQ(history->history.actions().back().before, before);
    const auto dragged = face->GetAllFaceBS();
    history->Undo();
    EXPECT_EQ(face->GetAllFaceBS(), before);
    history->Redo();
    EXPECT_EQ(face->GetAllFaceBS(), dragged);

    // A slider shown again stands where the head's weights put it.
    sliders->ShowSlidersForOption(FacePart::Nose);
    // The position is worked out from the weight: -60 against a limit of -80 is -0.75. It is read
    // through the list again because width belongs to the earlier showing.
    EXPECT_FLOAT_EQ(sliders->sliders[1]->value(), -0.75f);
    sliders->ShowSlidersForOption(FacePart::None);
    EXPECT_TRUE(sliders->sliders.empty());
    EXPECT_FALSE(sliders->slidersPanel->activeSelf());
}

TEST_F(HeadBuilderScreensTest, EyebrowsOpenTheirSlidersAndBackLeadsToTheParts) {
    auto& parts = GameObject::Create("Parts").AddComponent<FaceBuilderPartsController>();
    parts.cellTemplate = cell;
    parts.panel = &GameObject::Create("PartsPanel");
    parts.container = &parts.panel->transform();
    parts.faceBuilderFaceOptionsController = options;
    options->faceBuilderPartsController = &parts;
    options->backButton = &GameObject::Create("Back").AddComponent<engine::Button>();
    // The back button was assigned only now, after the component had been added in SetUp, so
    // OnEnable is called by hand before the clicks below.
    options->OnEnable();
    parts.Start();
    ASSERT_EQ(parts.items.size(), 6u);
    std::vector<std::string> captions;
    for (auto& item : parts.items) captions.push_back(item->GetName());
    // This order also fixes the index that PartSelected takes: 2 is Eyebrows and 3 is Nose.
    EXPECT_EQ(captions, (std::vector<std::string>{"Face", "Eyes", "Eyebrows", "Nose", "Ears", "Lips"}));

    parts.PartSelected(2);
    EXPECT_FALSE(parts.panel->activeSelf());
    EXPECT_EQ(options->items.size(), 2u) << "the eyebrow cells are built";
    EXPECT_FALSE(options->optionsPanel->activeSelf()) << "their sliders replace the grid";
    EXPECT_TRUE(sliders->slidersPanel->activeSelf());
    // Eyebrows skip the grid on the way in, so a single Back goes straight to the parts and must
    // not stop at the hidden grid.
    options->backButton->onClick.Raise();
    EXPECT_TRUE(parts.panel->activeSelf());
    EXPECT_FALSE(sliders->slidersPanel->activeSelf());
    EXPECT_FALSE(options->optionsPanel->activeSelf());

    parts.PartSelected(3);
    // For the nose the sliders are a second level over the grid, so it takes two Backs to reach
    // the parts.
    options->ShowAdvancedForCurrentType();
    options->backButton->onClick.Raise();
    EXPECT_TRUE(options->optionsPanel->activeSelf()) << "back from a part's sliders returns to its grid";
    options->backButton->onClick.Raise();
    EXPECT_TRUE(parts.panel->activeSelf());
}

TEST_F(HeadBuilderScreensTest, SliderModesTitleAndReport) {
    auto& go = GameObject::Create("Widget");
    auto& widget = go.AddComponent<UI::BSSlider>();
    widget.slider = &go.AddComponent<engine::Slider>();
    widget.title = &go.AddComponent<engine::Text>();
    std::vector<std::string> got;
    widget.InitDebugSlider("nose_long", 12.5f, [&](const std::string& n, float v) {
        got.push_back(n + "=" + std::to_string(static_cast<int>(v)));
    });
    // The number has two decimals and at least three digits before the point. The minus sign comes
    // on top of that, so -30 reads -030.00.
    EXPECT_EQ(widget.title->text(), "nose_long 012.50");
    EXPECT_EQ(widget.slider->minValue(), -200);
    widget.slider->SetValue(-30);
    EXPECT_EQ(widget.title->text(), "nose_long -030.00");
    // Setting up the same widget again replaces its mode and callback: the next value reaches only
    // the morph callback. Neither setup call reports its starting value, as the two entries
    // expected below show.
    widget.InitMorphSlider("Morph 2", 0.25f, [&](float v) { got.push_back("morph=" + std::to_string(v)); });
    widget.slider->SetValue(0.5f);
    engine::PointerEventData lift;
    widget.OnPointerUp(lift);  // only the set mode reports the lift
    EXPECT_EQ(got, (std::vector<std::string>{"nose_long=-30", "morph=0.500000"}));
}

TEST_F(HeadBuilderScreensTest, ClosingEmptiesTheHistoryAndReturnsToThePreviousMode) {
    auto& builder = GameObject::Create("Builder").AddComponent<AvatarBuilder>();
    builder.faceBuilderController = faces;
    builder.history = history;
    builder.faceOptionsController = options;
    int returned = 0;
    // Counts how often the builder asks for the previous mode, so a repeated return is noticed as
    // well as a missing one.
    ModeController::ExternalOpenPecordingPanelPrevirosState.Create().Add([&] { ++returned; });
    builder.OpenAvatarBuilder();
    options->ShowOptionPanel(true);
    options->SpawnOptions(FacePart::Nose);
    options->OptionSelected(1);
    // Makes sure there is something to lose, since an empty history after closing would otherwise
    // prove nothing.
    ASSERT_TRUE(history->history.CanUndo());
    builder.CloseAvatarBuilder();
    EXPECT_EQ(returned, 1);
    EXPECT_FALSE(faces->HasFace());
    // Even the base entry is gone, because it describes a head that no longer exists. The next
    // CreateFace starts a new one through onFaceCreated.
    EXPECT_TRUE(history->history.actions().empty());
    EXPECT_FALSE(history->undoButton->active());
    EXPECT_TRUE(options->items.empty());
    // A second close must not raise the event again, or the user would be switched out of a mode
    // entered since.
    builder.CloseAvatarBuilder();
    EXPECT_EQ(returned, 1) << "a closed builder does not close again";
}

}  // namespace
