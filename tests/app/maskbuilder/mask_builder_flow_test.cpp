#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenario/scenario_runner.h"
#include "app/scenes/scenes.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "engine/gui/ui_driver.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "platform/ar/ar_availability.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "support/engine_fixture.h"

using namespace engine;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
const std::string kCanvas = "MaskBuilderCanvas/";

// The camera scene with the builder opened from the masks column.
class MaskBuilderFlowTest : public testing_support::EngineTest {
protected:
    MaskBuilderFlowTest() {
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 3);
        ARAvailability::Reset();
        app::scenes::RegisterBuildScenes();
        SceneManager::LoadScene(0);
        Frames(10);
        auto* side = GameObject::FindObjectOfType<NewUI::SIdePanelController>(true);
        side->SpawnButtons(NewUI::SIdePanelController::PanelMode::Masks);
        Frames(2);
        EXPECT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/SidePanel/CreateMask"));
        Frames(2);
        flow = GameObject::FindObjectOfType<MaskBuilder::newMaskBuilderController>();
        document = GameObject::FindObjectOfType<MaskBuilder::MaskBuilderInstanceController>();
    }
    MaskBuilder::DrawViewChanger* Head() { return GameObject::FindObjectOfType<MaskBuilder::DrawViewChanger>(); }
    bool Stroke(float v, int colour) {
        if (!UiDriver::Tap(eng(), kCanvas + "ColorPanel/Sample-" + std::to_string(colour))) return false;
        std::string error;
        auto from = app::ScenarioRunner::HeadScreenPoint({0.35f, v}, &error);
        auto to = app::ScenarioRunner::HeadScreenPoint({0.65f, v}, &error);
        EXPECT_TRUE(from && to) << error;
        return from && to && UiDriver::Drag(eng(), *from, *to, 10);
    }
    Color32 Texel(float u, float v) {
        const PaintableTexture& layer = *Head()->GetPaintableTexture(0);
        return Color32(layer.Current()->GetPixel(static_cast<int>(u * layer.width), static_cast<int>(v * layer.height)));
    }
    MaskBuilder::newMaskBuilderController* flow = nullptr;
    MaskBuilder::MaskBuilderInstanceController* document = nullptr;
};

TEST_F(MaskBuilderFlowTest, OpensOnTheHeadAndClosesBackToTheFrontCamera) {
    auto& modes = *ModeController::Instance;
    ASSERT_TRUE(modes.maskBuilderItem && modes.maskBuilderObj && modes.maskBuilderCamera && modes.FaceMasksObj);
    EXPECT_TRUE(modes.maskBuilderItem->activeInHierarchy()) << "the canvas shows";
    EXPECT_TRUE(modes.maskBuilderCamera->activeInHierarchy());
    EXPECT_NE(modes.FaceMasksObj->name(), "FaceMasks");
    ASSERT_NE(Head(), nullptr);
    EXPECT_EQ(Head()->gameObject().layer, 15);
    auto* objects = GameObject::Find("ObjectsCamera")->GetComponent<Camera>();
    EXPECT_EQ(objects->cullingMask & (1 << 15), 0) << "the head is the builder camera's alone";
    EXPECT_FALSE(UiDriver::Find(kCanvas + "Main/Preview")->activeSelf()) << "nothing to preview yet";

    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "Main/Close"));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "QuitPanel/Quit"));
    Seconds(1);
    EXPECT_FALSE(modes.maskBuilderItem->activeInHierarchy());
    EXPECT_FALSE(modes.maskBuilderObj->activeSelf());
    EXPECT_EQ(Head(), nullptr);
    EXPECT_TRUE(modes.frontCamera);
    EXPECT_TRUE(document->GetLayers().empty());
}

// Done keeps the stroke in the document's drawing layer at once; a second edit cancelled puts that
// copy back without history, and the undo buttons go with the panel.
TEST_F(MaskBuilderFlowTest, DoneSavesTheDrawingLayerAndCancelRestoresItWithoutHistory) {
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    EXPECT_TRUE(UiDriver::Find(kCanvas + "UndoRedo")->activeInHierarchy());
    ASSERT_TRUE(Stroke(0.55f, 1));
    EXPECT_GT(Texel(0.5f, 0.55f).r, 200);
    EXPECT_LT(Texel(0.5f, 0.55f).g, 60);
    EXPECT_TRUE(Head()->FirstLayerHasAction(true));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Done"));
    ASSERT_EQ(document->GetLayers().size(), 1u);
    const auto layer = document->GetLayers()[0];
    EXPECT_EQ(layer->type, 2);
    EXPECT_EQ(layer->textureLayer, 0);
    ASSERT_TRUE(layer->layerTexture);
    EXPECT_GT(layer->layerTexture->GetPixelBilinear(0.5f, 0.55f).r, 0.8f);
    EXPECT_TRUE(UiDriver::Find(kCanvas + "Main/Preview")->activeSelf());
    EXPECT_FALSE(UiDriver::Find(kCanvas + "UndoRedo")->activeInHierarchy());

    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    ASSERT_TRUE(Stroke(0.4f, 4));
    EXPECT_GT(Texel(0.5f, 0.4f).b, 200);
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Cancel"));
    EXPECT_EQ(Texel(0.5f, 0.4f).a, 0) << "the blue stroke is gone";
    EXPECT_GT(Texel(0.5f, 0.55f).r, 200) << "the saved red one is back";
    EXPECT_LT(Texel(0.5f, 0.55f).b, 60);
    EXPECT_FALSE(Head()->FirstLayerHasAction(true)) << "no history after a cancel";
    EXPECT_FALSE(UiDriver::Find(kCanvas + "UndoRedo")->activeInHierarchy());
    ASSERT_EQ(document->GetLayers().size(), 1u);
    EXPECT_EQ(document->GetLayers()[0], layer);
    EXPECT_EQ(flow->state(), MaskBuilder::ScreenState::Main);
}

// A save whose archive cannot be written: the reason shown, nothing handed to the upload, no file
// left in its place, and the builder still open.
TEST_F(MaskBuilderFlowTest, AFailedPackingKeepsTheBuilder) {
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    ASSERT_TRUE(Stroke(0.55f, 1));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Done"));
    EXPECT_TRUE(UiDriver::Find(kCanvas + "Main/Save")->activeSelf()) << "a layer to save";
    const std::filesystem::path cache = engine::Paths::temporaryCachePath();
    std::filesystem::remove_all(cache);
    ASSERT_TRUE(engine::files::WriteFileAtomic(cache, "not a folder"));
    flow->SaveMask();
    Frames(2);
    EXPECT_TRUE(std::filesystem::is_regular_file(cache));
    EXPECT_EQ(GameObject::Find("ObjectUploadingHandler"), nullptr);
    EXPECT_TRUE(ModeController::Instance->maskBuilderItem->activeInHierarchy());
    EXPECT_TRUE(flow->errors && flow->errors->gameObject().activeInHierarchy());
    EXPECT_TRUE(std::filesystem::exists(persistent() / "CurrentLocalMask" / "maskData.json"));
}

}  // namespace
