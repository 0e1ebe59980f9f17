// The head builder's controls over a head with a face of three blendshapes and two eyes: the eye
// and skin colour controllers on the builder's colour panel (switching on binds the panel once and
// rebuilds its row around the current colour; a preview colours the head at once; a picked colour
// is kept, an empty pick keeps the last, and the option grid is rebuilt; off lets the panel go),
// and the developer's blendshape list.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/scenes/colour_panel_objects.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/debug_blendshapes_list.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_builder_shader.h"
#include "avatars/builder/head_colour_controllers.h"
#include "avatars/builder/head_weights.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/canvas.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "support/engine_fixture.h"
#include "support/head_builder_samples.h"
#include "engine/gui/slider.h"
#include "engine/gui/text.h"
#include "ui/colours/bs_slider.h"
#include "ui/colours/color_picker_controller.h"

namespace {
using namespace Velmorant::Avatars;
using engine::Color;
using engine::GameObject;

// Used both for the colour panel and for the controllers' default row. Their channels are only 0
// or 1, so the tests can compare colours exactly.
const Color kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1};

// Builds the controls around a head made of real engine objects. The eye and the skin controller
// share one colour panel and one button, so the tests can see whether one lets go of the panel
// before the other takes it.
class HeadControlsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ConfigLoader::SetCurrentConfig(testing_support::SampleFaceOptions());
        auto& canvas = engine::CreateUIObject("Canvas");
        canvas.AddComponent<engine::Canvas>();
        picker = &app::scenes::BuildColourPanel(canvas, {kRed, kBlue});
        auto& host = GameObject::Create("Host");
        // The host stays inactive until all its components are wired, so none of them starts with
        // a missing reference. It is switched on at the end of SetUp, before the head is made.
        host.SetActive(false);
        faces = &host.AddComponent<FaceBuilderController>();
        faces->materialPreset = &engine::AssetStore::Create<engine::Material>(kFaceBuilderShader);
        faces->makeHead = [] {
            auto& head = GameObject::Create("Head");
            // Inactive while it is put together: the controller needs its face transform, and the
            // editable head its binding, before they wake.
            head.SetActive(false);
            auto& mesh = engine::AssetStore::Create<engine::Mesh>("Face");
            mesh.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
            mesh.SetTriangles({0, 1, 2});
            // The order here is the order of the sliders in the blendshape list: brows_up is 0,
            // nose_long 1 and lips_full 2. A frame holds one offset for each of the mesh's three
            // vertices, hence the vector of three.
            for (const char* shape : {"brows_up", "nose_long", "lips_full"})
                mesh.AddBlendShapeFrame(shape, 100, std::vector<engine::Vector3>(3, {0, 0, 0.1f}), {});
            for (const char* part : {"BaseFace", "L_low_eye", "R_low_eye"}) {
                auto& go = GameObject::Create(part, &head.transform());
                auto& renderer = go.AddComponent<engine::SkinnedMeshRenderer>();
                // Every part gets a material of its own, so a colour set on the face cannot turn
                // up on the eyes through a shared one.
                renderer.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>(kFaceBuilderShader));
                // Only the face carries the mesh, so the blendshapes are found there and not on
                // the eyes. The conversion to std::string makes this a comparison of text instead
                // of pointers.
                if (std::string(part) == "BaseFace") renderer.sharedMesh = &mesh;
            }
            auto& controller = head.AddComponent<AvatarFaceBuilderController>();
            controller.face = &head.transform();
            auto& editable = head.AddComponent<EditableHead>();
            editable.Bind(&controller);
            head.SetActive(true);
            // The weights belong to the EditableHead component, so the pointer handed out lasts
            // only as long as the head object.
            return FaceBuilderController::Head{&head, &editable.weights(), nullptr};
        };
        auto& templates = GameObject::Create("Templates");
        // Inactive parent: the template cell below it stays out of sight and serves only to be
        // copied.
        templates.SetActive(false);
        auto& cellGo = GameObject::Create("Cell", &templates.transform());
        auto& cell = cellGo.AddComponent<PresetListItem>();
        cell.button = &cellGo.AddComponent<engine::Button>();
        options = &host.AddComponent<FaceBuilderFaceOptionsController>();
        options->optionsPanel = &GameObject::Create("OptionsPanel");
        // The cells go directly into the panel, so hiding the panel hides them too.
        options->optionsContainer = &options->optionsPanel->transform();
        options->cellTemplate = &cell;
        options->faceBuilderController = faces;
        button = &GameObject::Create("Colour");
        // Off at first, so a visible button proves that a controller switched it on.
        button->SetActive(false);
        // Gives both controllers the same references; only the reset colour differs between them.
        auto wire = [this](HeadColourController& c, Color reset) {
            c.colorPicker = picker;
            c.faceBuilderController = faces;
            c.optionsController = options;
            c.colorBnt = button;
            c.defaultColor = reset;
            c.defaultColors = {kRed, kBlue};
        };
        eyes = &host.AddComponent<AvatarEyesColorController>();
        // A reset colour outside the red and blue defaults, so a test can tell the starting colour
        // from a picked one.
        wire(*eyes, Color{0.3f, 0.2f, 0.1f, 1});
        skin = &host.AddComponent<AvatarSkinRecoloringController>();
        wire(*skin, Color::white);
        options->eyeColorController = eyes;
        options->skinRecoloringController = skin;
        // From here on the components wake with their references set; the head follows, and one
        // frame lets pending start-up work run.
        host.SetActive(true);
        faces->CreateFace();
        Frames(1);
    }

    // Dereferences the current head, so it is valid only while there is one; SetUp makes it.
    AvatarFaceBuilderController& head() { return *faces->GetCurrentHead(); }
    // Names of the panel's samples in order. References to samples that are gone test false and
    // are left out, so a rebuilt row shows only its live entries.
    std::vector<std::string> Row() const {
        std::vector<std::string> names;
        for (const auto& sample : picker->samples)
            if (sample) names.push_back(sample->gameObject().name());
        return names;
    }

    Velmorant::UI::ColorPickerController* picker = nullptr;
    FaceBuilderController* faces = nullptr;
    FaceBuilderFaceOptionsController* options = nullptr;
    AvatarEyesColorController* eyes = nullptr;
    AvatarSkinRecoloringController* skin = nullptr;
    GameObject* button = nullptr;
};

TEST_F(HeadControlsTest, EyeColouringBindsOncePreviewsAndKeepsThePickedColour) {
    EXPECT_EQ(AvatarEyesColorController::GetCurrentColor(), eyes->defaultColor) << "the default when made";
    // Switched on twice without switching off in between; the counts of 1 below show that the
    // second call adds no listener, which would otherwise handle every colour twice.
    eyes->ActivateEyeColoring(true);
    eyes->ActivateEyeColoring(true);
    EXPECT_EQ(picker->OnColorPicked.listenerCount(), 1u);
    EXPECT_EQ(picker->OnColorPickedPreview.listenerCount(), 1u);
    EXPECT_TRUE(button->activeSelf());
    // Back, the reset sample, then the default colours.
    EXPECT_EQ(Row(), (std::vector<std::string>{"Back", "Reset", "Sample-0", "Sample-1"}));

    picker->OnColorPickedPreview.Raise(kRed, 0);
    EXPECT_EQ(head().eyesMat->GetColor("_IrisColor"), kRed) << "a preview colours the eyes at once";
    EXPECT_EQ(AvatarEyesColorController::GetCurrentColor(), kRed);

    // A pick rebuilds the grid; an empty first entry keeps the colour.
    options->SpawnOptions(FacePart::Eyes);
    // An assertion rather than an expectation, because the first cell is taken from the list next.
    ASSERT_FALSE(options->items.empty());
    // A Ref does not keep its cell alive: it turns false once the cell is destroyed. That is how
    // the test sees that the grid was rebuilt and not merely kept.
    engine::Ref<PresetListItem> first = options->items[0];
    // The pick carries no colour, so the red from the preview must stay; the grid is rebuilt all
    // the same. The frame after it lets the old cells be removed.
    picker->OnColorPicked.Raise({std::nullopt});
    Frames(1);
    EXPECT_EQ(AvatarEyesColorController::GetCurrentColor(), kRed);
    EXPECT_FALSE(first) << "the option grid was rebuilt";
    picker->OnColorPicked.Raise({kBlue});
    EXPECT_EQ(head().eyesMat->GetColor("_IrisColor"), kBlue);

    eyes->ActivateEyeColoring(false);
    EXPECT_EQ(picker->OnColorPicked.listenerCount(), 0u);
    EXPECT_FALSE(button->activeSelf());
    // Red differs from the blue picked last, so a listener left behind would show in the current
    // colour.
    picker->OnColorPicked.Raise({kRed});
    EXPECT_EQ(AvatarEyesColorController::GetCurrentColor(), kBlue) << "off, the panel no longer reaches it";
}

TEST_F(HeadControlsTest, TheGridSwitchesSkinWithTheFaceAndEyesWithTheEyes) {
    // One row for each part the grid is opened on. None behaves like the face and switches skin
    // colouring on; the nose switches both controllers off.
    struct Case {
        FacePart part;
        bool skinOn, eyesOn;
    };
    for (const Case& c : {Case{FacePart::Face, true, false}, Case{FacePart::Eyes, false, true},
                          Case{FacePart::Nose, false, false}, Case{FacePart::None, true, false}}) {
        // Each round ends by hiding the grid, so it has to be shown again before the options are
        // spawned.
        options->ShowOptionPanel(true);
        options->SpawnOptions(c.part);
        EXPECT_EQ(skin->isActive, c.skinOn) << static_cast<int>(c.part);
        EXPECT_EQ(eyes->isActive, c.eyesOn) << static_cast<int>(c.part);
        // The condition groups as (skinOn || eyesOn) ? 1 : 0. Going from the face to the eyes must
        // leave one listener, not two, on the shared panel.
        EXPECT_EQ(picker->OnColorPicked.listenerCount(), c.skinOn || c.eyesOn ? 1u : 0u);
        options->ShowOptionPanel(false);
        EXPECT_FALSE(skin->isActive || eyes->isActive) << "hiding the grid switches colouring off";
    }
    // The skin tone goes on the face's material.
    skin->ActivateSkinColoring(true);
    picker->OnColorPickedPreview.Raise(kRed, 0);
    EXPECT_EQ(head().faceSMR->sharedMaterial()->GetColor("_ToneColor"), kRed);
}

TEST_F(HeadControlsTest, TheBlendshapeListHasOneSliderPerShapeAndSetsRawWeights) {
    auto& templates = GameObject::Create("SliderTemplates");
    // Keeps the template slider itself out of the list; only its copies go into the container.
    templates.SetActive(false);
    auto& sliderGo = GameObject::Create("Slider", &templates.transform());
    auto& sliderTemplate = sliderGo.AddComponent<UI::BSSlider>();
    sliderTemplate.slider = &sliderGo.AddComponent<engine::Slider>();
    sliderTemplate.title = &sliderGo.AddComponent<engine::Text>();
    auto& listGo = GameObject::Create("List");
    auto& list = listGo.AddComponent<DEBUG_blendshapesList>();
    list.panel = &GameObject::Create("Panel");
    list.container = &list.panel->transform();
    list.sliderTemplate = &sliderTemplate;
    list.faceBuilderController = faces;
    // Set before the list is shown, so the slider's title has a value other than zero to take from
    // the head.
    head().SetBSValues("nose_long", 40);

    // Shown twice on purpose: the second showing has to replace the first one's sliders. The frame
    // after it lets the replaced ones leave the panel before its children are counted.
    list.Show();
    list.Show();
    Frames(1);
    ASSERT_EQ(list.sliders.size(), 3u) << "showing twice leaves one slider per blendshape";
    EXPECT_EQ(list.panel->transform().children().size(), 3u);
    EXPECT_EQ(list.sliders[1]->gameObject().name(), "nose_long");
    // The weight is written with three digits before the point and two after it, so 40 becomes
    // 040.00.
    EXPECT_EQ(list.sliders[1]->title->text(), "nose_long 040.00");
    // Slider 0 is brows_up. The check fails if either the slider or the head holds the weight
    // within a narrower range.
    list.sliders[0]->slider->SetValue(-150);
    EXPECT_EQ(head().GetBSValue("brows_up"), -150) << "a raw weight, past the usual range";
    list.Close();
    EXPECT_FALSE(list.panel->activeSelf());
}

}  // namespace
