/*
 * Drives the mask builder through its real scene: the fixture opens it from the side panel, and
 * the tests tap, drag and press controls by canvas path, then compare what shows with what the
 * document holds. Edits go from a tab to a paintable layer of the head; done, or leaving for
 * another tab, saves that layer in the document, while cancel puts the document's copy back. Some
 * tests raise static events or call controllers directly where a picture or model would otherwise
 * be picked in a search. The last test walks the object wizard through an ordered table of steps.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/scenario/scenario_runner.h"
#include "app/scenes/scenes.h"
#include "backend/store/object3d_loading_tool.h"
#include "engine/data/json.h"
#include "engine/core/game_object.h"
#include "engine/data/files.h"
#include "engine/data/paths.h"
#include "engine/core/scene.h"
#include "engine/gfx/camera.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/ui_driver.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "facetracking/document/mask_document.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/drawing/decal_hit_screen.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/stickers/stickers_panel_controller.h"
#include "engine/gfx/texture2d.h"
#include "engine/core/asset.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
#include "maskbuilder/objects/mask_objects_layer_controller.h"
#include "facetracking/document/obj_materials_controll.h"
#include "maskbuilder/objects/object_layer_wizard.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"
#include "ui/colours/color_picker_controller.h"
#include "platform/ar/ar_availability.h"
#include "shell/modes/mode_controller.h"
#include "ui/popups/error_message_controller.h"
#include "shell/side_panel/side_panel_controller.h"
#include "backend/store/sticker_data.h"
#include "support/engine_fixture.h"
#include "support/gltf_samples.h"

using namespace engine;
using platform::ar::ARAvailability;
using platform::ar::ARSessionState;

namespace {
// Control paths in the tests are relative to this canvas; the trailing slash lets them be appended
// as they stand.
const std::string kCanvas = "MaskBuilderCanvas/";

// The camera scene with the builder opened from the masks column.
class MaskBuilderFlowTest : public testing_support::EngineTest {
protected:
    MaskBuilderFlowTest() {
        // The AR state is held statically, so it is set and reset before the scene loads; whatever
        // the scene reads at its start then finds the Ready state.
        ARAvailability::ConfigureDevice(ARSessionState::Ready, 3);
        ARAvailability::Reset();
        app::scenes::RegisterBuildScenes();
        SceneManager::LoadScene(0);
        Frames(10);
        auto* side = GameObject::FindObjectOfType<NewUI::SIdePanelController>(true);
        side->SpawnButtons(NewUI::SIdePanelController::PanelMode::Masks);
        Frames(2);
        // EXPECT rather than ASSERT, because gtest's fatal assertions return from the function and
        // cannot be used in a constructor. The two lookups below come after the tap and its
        // frames, so that the opened builder is there to be found.
        EXPECT_TRUE(UiDriver::Tap(eng(), "ComplexRecordingPanel/SidePanel/CreateMask"));
        Frames(2);
        flow = GameObject::FindObjectOfType<MaskBuilder::newMaskBuilderController>();
        document = GameObject::FindObjectOfType<MaskBuilder::MaskBuilderInstanceController>();
    }
    // Looked up afresh on each call, so it gives null once the builder has closed; a kept pointer
    // could not show that.
    MaskBuilder::DrawViewChanger* Head() { return GameObject::FindObjectOfType<MaskBuilder::DrawViewChanger>(); }
    // Picks the swatch, then drags across the head at height v from u 0.35 to u 0.65. The line
    // passes u 0.5, which is where the tests sample it. False means that the swatch, a head point
    // or the drag failed, so callers must assert the result before reading texels.
    bool Stroke(float v, int colour) {
        if (!UiDriver::Tap(eng(), kCanvas + "ColorPanel/Sample-" + std::to_string(colour))) return false;
        std::string error;
        auto from = app::ScenarioRunner::HeadScreenPoint({0.35f, v}, &error);
        auto to = app::ScenarioRunner::HeadScreenPoint({0.65f, v}, &error);
        EXPECT_TRUE(from && to) << error;
        return from && to && UiDriver::Drag(eng(), *from, *to, 10);
    }
    // Reads the live drawing layer, index 0, not the document's saved copy. u and v must stay
    // below 1: the product is cut to a whole texel, and 1 would give the width or height itself,
    // one past the last texel.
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
    // Layer 15 matters as a bit: a camera draws the head only if its cullingMask has 1 << 15 set,
    // and the check below wants that bit clear in the objects camera.
    EXPECT_EQ(Head()->gameObject().layer, 15);
    auto* objects = GameObject::Find("ObjectsCamera")->GetComponent<Camera>();
    EXPECT_EQ(objects->cullingMask & (1 << 15), 0) << "the head is the builder camera's alone";
    EXPECT_FALSE(UiDriver::Find(kCanvas + "Main/Preview")->activeSelf()) << "nothing to preview yet";

    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "Main/Close"));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "QuitPanel/Quit"));
    // Gives the close a second of frames to finish before the state is read.
    Seconds(1);
    EXPECT_FALSE(modes.maskBuilderItem->activeInHierarchy());
    EXPECT_FALSE(modes.maskBuilderObj->activeSelf());
    EXPECT_EQ(Head(), nullptr);
    EXPECT_TRUE(modes.frontCamera);
    // The document pointer was found before the close and is still used here: closing must empty
    // the layer list but leave its controller alive.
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
    // Kept to the end of the test: after the cancelled second edit the document must still hold
    // this very layer object, not an equal new one.
    const auto layer = document->GetLayers()[0];
    EXPECT_EQ(layer->type, 2);
    EXPECT_EQ(layer->textureLayer, 0);
    ASSERT_TRUE(layer->layerTexture);
    // This pixel is read on a 0 to 1 scale, unlike Texel's 0 to 255, so 0.8 is about 204 and asks
    // for much the same red as the check on the live layer.
    EXPECT_GT(layer->layerTexture->GetPixelBilinear(0.5f, 0.55f).r, 0.8f);
    EXPECT_TRUE(UiDriver::Find(kCanvas + "Main/Preview")->activeSelf());
    EXPECT_FALSE(UiDriver::Find(kCanvas + "UndoRedo")->activeInHierarchy());

    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    // The second stroke runs at height 0.4, clear of the first at 0.55, so one texel shows whether
    // the new stroke went and another whether the saved one returned.
    ASSERT_TRUE(Stroke(0.4f, 4));
    EXPECT_GT(Texel(0.5f, 0.4f).b, 200);
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "EditorBar/Cancel"));
    EXPECT_EQ(Texel(0.5f, 0.4f).a, 0) << "the blue stroke is gone";
    EXPECT_GT(Texel(0.5f, 0.55f).r, 200) << "the saved red one is back";
    EXPECT_LT(Texel(0.5f, 0.55f).b, 60);
    // An undo state left behind here would let the user step back into the stroke that the cancel
    // has just thrown away.
    EXPECT_FALSE(Head()->FirstLayerHasAction(true)) << "no history after a cancel";
    EXPECT_FALSE(UiDriver::Find(kCanvas + "UndoRedo")->activeInHierarchy());
    ASSERT_EQ(document->GetLayers().size(), 1u);
    EXPECT_EQ(document->GetLayers()[0], layer);
    EXPECT_EQ(flow->state(), MaskBuilder::ScreenState::Main);
}

// A save that cannot be written or packed: the reason shown, nothing handed to the upload, no archive
// or partial file left, and the builder still open. The folder that cannot be written zips nothing,
// not even the working folder an earlier save left.
TEST_F(MaskBuilderFlowTest, AFailedSaveKeepsTheBuilder) {
    namespace fs = std::filesystem;
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    ASSERT_TRUE(Stroke(0.55f, 1));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Done"));
    EXPECT_TRUE(UiDriver::Find(kCanvas + "Main/Save")->activeSelf()) << "a layer to save";
    std::string error;
    // One good save comes before the faults, so maskData.json already exists; the check inside the
    // loop then shows that a failing save does not take the earlier one away.
    ASSERT_TRUE(flow->host->SaveMaskAsCurrentForUpload(&error)) << error;  // an earlier save's folder
    const fs::path cache = engine::Paths::temporaryCachePath();
    auto object = std::make_shared<LayerData>();
    object->type = 1;
    object->objectID = 99;  // no such stored object
    // make brings the fault about and undo takes it away again, so that each case starts from a
    // sound document and cache. The cases share both, so undo must leave nothing behind.
    struct Case {
        const char* fault;
        std::function<void()> make, undo;
    };
    const Case cases[] = {
        {"an object layer whose stored folder is gone", [&] { document->AddLayer(object); },
         [&] { document->DeleteLayer(static_cast<int>(document->GetLayers().size()) - 1); }},
        {"the cache folder replaced by a file",
         [&] {
             fs::remove_all(cache);
             // The file takes the folder's own path, so nothing can be created below it. An ASSERT
             // inside this lambda leaves only the lambda, not the test, and needs its void return
             // type.
             ASSERT_TRUE(engine::files::WriteFileAtomic(cache, "not a folder"));
         },
         [&] { fs::remove(cache); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        c.make();
        flow->SaveMask();
        Frames(2);
        EXPECT_EQ(GameObject::Find("ObjectUploadingHandler"), nullptr);
        EXPECT_TRUE(ModeController::Instance->maskBuilderItem->activeInHierarchy());
        EXPECT_TRUE(flow->errors && flow->errors->gameObject().activeInHierarchy());
        // In the second case the cache is a plain file, and opening it as a folder fails. With the
        // error code the iterator simply comes out at its end and the loop is skipped; without it
        // the constructor would throw.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(cache, ec)) {
            const fs::path name = entry.path().filename();
            // Any archive counts as a leftover, but a picture only if its name without the
            // extension has 36 characters, so other pictures in the cache do not fail the test.
            EXPECT_FALSE(name.extension() == ".zip" || (name.extension() == ".png" && name.stem().string().size() == 36))
                << "left in the cache: " << name;
        }
        EXPECT_TRUE(fs::exists(persistent() / "CurrentLocalMask" / "maskData.json"));
        c.undo();
        // Hidden again so that the next case's check sees a message raised by its own failure, not
        // the one still open from here.
        flow->errors->HidePanel();
    }
}

// A sticker chosen in the Stickers mode shows on the head as a preview only; each placement on the
// head stores one undo state, a miss none. Leaving for the drawing tab paints the pending decal
// before the sticker layer is saved.
TEST_F(MaskBuilderFlowTest, AStickerDecalIsPlacedOnTheHeadAndSavedInTheStickerLayer) {
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Stickers"));
    EXPECT_TRUE(UiDriver::Find(kCanvas + "StickersPanel")->activeInHierarchy());
    EXPECT_TRUE(UiDriver::Find(kCanvas + "StickersDone")->activeInHierarchy());
    EXPECT_FALSE(UiDriver::Find(kCanvas + "ColorPanel")->activeInHierarchy());
    auto* drawing = flow->drawingC.get();
    auto& sticker = AssetStore::Create<Texture2D>(8, 8);
    // A plain opaque green, chosen to fit the limits in greenTexels below: green 200 is over 150,
    // red 0 is under 60 and alpha 255 is over 200.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) sticker.SetPixel32(x, y, Color32{0, 200, 0, 255});
    sticker.Apply();
    // Raises the static event that announces a chosen picture, so the test needs no search
    // results.
    MasksBuilder::StickersPanelController::OnTextureSelected.RaiseIfExists(&sticker);
    Object::DestroyImmediate(&sticker);  // the controller keeps its own copy
    Frames(2);
    PaintableTexture& layer = *Head()->GetPaintableTexture(2);
    // Looks at every second texel in both directions, so the result is about a quarter of the true
    // area: a 40 by 40 patch counts as 400. Counts can be compared only between textures of the
    // same size.
    auto greenTexels = [](const Texture& texture) {
        int count = 0;
        for (int y = 0; y < texture.height(); y += 2)
            for (int x = 0; x < texture.width(); x += 2) {
                const Color32 c(texture.GetPixel(x, y));
                count += c.g > 150 && c.r < 60 && c.a > 200;
            }
        return count;
    };
    // The preview and the painted texture are separate: the flag is set while the layer's current
    // texture still has no green in it.
    EXPECT_TRUE(layer.previewShown()) << "the preview follows the cursor";
    EXPECT_EQ(greenTexels(*layer.Current()), 0) << "a preview is not painted";

    auto* cursor = drawing->GetDecalHitScreen();
    ASSERT_NE(cursor, nullptr);
    // Remembered because the next line moves the cursor to a corner; both real placements need a
    // spot that is known to lie on the head.
    const engine::Vector2 onHead = cursor->MousePosition;
    cursor->MousePosition = {1, 1};  // off the head
    drawing->PlaceDecal();
    EXPECT_EQ(layer.stateCount(), 0) << "a miss stores nothing";
    cursor->MousePosition = onHead;
    drawing->PlaceDecal();
    EXPECT_EQ(layer.stateCount(), 1);
    // The baseline for one decal, taken before the scale and angle change; the saved layer must
    // exceed it.
    const int placed = greenTexels(*layer.Current());
    EXPECT_GT(placed, 20);

    // The pinch clamps by x; the twist turns the other way.
    for (auto [delta, want] : {std::pair{-0.5f, 0.5f}, {-5.0f, 0.2f}, {2.5f, 2.7f}, {0.5f, 3.0f}}) {
        // The deltas add up from one round to the next, so their order matters. From 1, -0.5 gives
        // 0.5; -5 would go below zero and stops at 0.2; +2.5 gives 2.7; +0.5 would give 3.2 and
        // stops at 3.
        drawing->ChangeDecalScale(delta);
        EXPECT_NEAR(drawing->paintDecal->scale.x, want, 1e-5f) << delta;
        EXPECT_EQ(drawing->paintDecal->scale.x, drawing->paintDecal->scale.y);
    }
    drawing->ChangeDecalRotation(30);
    EXPECT_FLOAT_EQ(drawing->paintDecal->angle, -30);
    // Brings the scale from 3 back to 1, the size of the first decal. As the test leaves the
    // cursor on the same spot, it is the 30 degree turn that lets the square's corners reach new
    // texels and raise the green count.
    drawing->ChangeDecalScale(-2.0f);

    // The search closed (the placing goes on), then to the drawing tab: the pending decal is
    // painted, then the layer saved.
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "StickersPanel/Close"));
    EXPECT_TRUE(cursor->IsActive());
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    EXPECT_FALSE(cursor->IsActive()) << "leaving ends the placement";
    // Despite its name the call hands back the layer itself, which is empty when the document has
    // none of that type. Type 3 goes with paintable layer 2, as type 2 goes with layer 0 for
    // drawing.
    auto saved = document->HasTextureLayerOfType(3);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->textureLayer, 2);
    ASSERT_TRUE(saved->layerTexture);
    EXPECT_GT(greenTexels(*saved->layerTexture), placed) << "the second decal is in the saved layer";
    // A later place paints nothing.
    const int before = greenTexels(*layer.Current());
    // With the placement ended, a place call must be harmless, even though the cursor still stands
    // over the head.
    drawing->PlaceDecal();
    EXPECT_EQ(greenTexels(*layer.Current()), before);
}

// Done places the decal, ends the placement and saves; a second editing cancelled puts that back.
TEST_F(MaskBuilderFlowTest, StickersDoneSavesAndCancelRestores) {
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Stickers"));
    // Used for two selections in this test, so it is destroyed only at the end and not straight
    // after the first event.
    auto& sticker = AssetStore::Create<Texture2D>(4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) sticker.SetPixel32(x, y, Color32{0, 0, 220, 255});
    sticker.Apply();
    MasksBuilder::StickersPanelController::OnTextureSelected.RaiseIfExists(&sticker);
    Frames(1);
    ASSERT_TRUE(UiDriver::Click(kCanvas + "StickersDone"));
    Frames(1);
    EXPECT_EQ(flow->state(), MaskBuilder::ScreenState::Main);
    EXPECT_FALSE(UiDriver::Find(kCanvas + "StickersDone")->activeInHierarchy());
    EXPECT_FALSE(flow->drawingC->GetDecalHitScreen()->IsActive());
    auto saved = document->HasTextureLayerOfType(3);
    ASSERT_TRUE(saved && saved->layerTexture);
    // Tests the blue channel alone, so white or other bright texels would count too. It works as
    // long as this sticker is the only paint in the layer. Like the green count it visits a
    // quarter of the texels.
    auto blue = [](const Texture& t) {
        int n = 0;
        for (int y = 0; y < t.height(); y += 2)
            for (int x = 0; x < t.width(); x += 2) n += Color32(t.GetPixel(x, y)).b > 180;
        return n;
    };
    const int placed = blue(*saved->layerTexture);
    EXPECT_GT(placed, 20);

    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Stickers"));
    MasksBuilder::StickersPanelController::OnTextureSelected.RaiseIfExists(&sticker);
    Frames(1);
    // Moves the second decal 200 pixels aside; placed on top of the first it would cover the same
    // texels and the count would not grow.
    flow->drawingC->GetDecalHitScreen()->MousePosition.x += 200;
    flow->drawingC->PlaceDecal();
    PaintableTexture& layer = *Head()->GetPaintableTexture(2);
    EXPECT_GT(blue(*layer.Current()), placed);
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "EditorBar/Cancel"));
    // Equality, not a tolerance: the count from the saved texture must come back exactly, so the
    // restored layer has to match the saved one in size and content.
    EXPECT_EQ(blue(*layer.Current()), placed) << "the saved sticker layer is back";
    EXPECT_EQ(layer.stateCount(), 0);
    EXPECT_FALSE(flow->drawingC->GetDecalHitScreen()->IsActive());
    Object::DestroyImmediate(&sticker);
}

// The colour panel: swatches, the texture sample and the opacity for drawing (none for erase and
// soften), no texture sample for stamps; a long press changes a swatch through the palette.
TEST_F(MaskBuilderFlowTest, TheColourPanelGivesTheDrawingToolItsColourTextureAndOpacity) {
    auto* picker = flow->colorPickerController.get();
    ASSERT_NE(picker, nullptr);
    // The path must name an existing control, since the result of Find is used at once. The answer
    // covers the parents too: a swatch inside a hidden panel is not shown.
    auto shown = [](const std::string& path) { return UiDriver::Find(kCanvas + path)->activeInHierarchy(); };
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    EXPECT_TRUE(shown("ColorPanel/Texture"));
    EXPECT_TRUE(shown("ColorPicker/Alpha"));
    // A reference, so every check below reads the tool as it is after the latest tap; a copy would
    // keep the first colour.
    const auto& tool = flow->drawingC->currTool;
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "ColorPanel/Sample-4"));
    // A plain colour and a texture exclude each other: a swatch clears the texture, and the
    // texture sample sets the colour to opaque white.
    EXPECT_EQ(tool.color, picker->defaultColors[4]);
    EXPECT_FALSE(tool.texture2D);
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "ColorPanel/Texture"));
    EXPECT_EQ(tool.texture2D.get(), picker->defaultTextures[0].get());
    EXPECT_EQ(tool.color, Color(1, 1, 1, 1));
    // Setting the slider stands for dragging the grip; the event on the next line, with the
    // slider's own value, stands for letting it go.
    ASSERT_TRUE(UiDriver::SetSlider(kCanvas + "ColorPicker/Alpha", 0.4f));
    picker->OnAlphaChanged.Raise(picker->alphaSlider->value());  // the grip's release
    EXPECT_FLOAT_EQ(tool.color.a, 0.4f);

    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Tools/Erase"));
    EXPECT_FALSE(shown("ColorPanel")) << "no colours for erasing";
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Tools/Draw"));
    EXPECT_TRUE(shown("ColorPanel/Sample-0"));

    // A long press opens the palette over the row; its entry becomes the swatch's colour.
    ASSERT_TRUE(UiDriver::Press(kCanvas + "ColorPanel/Sample-2"));
    // Time has to pass between press and release, for a press let go at once would be an ordinary
    // tap that selects the swatch.
    Seconds(0.8);
    ASSERT_TRUE(UiDriver::Release());
    Frames(1);
    ASSERT_TRUE(shown("ColorPicker/ColorSetter"));
    // Guards the index below: entry 5 exists only if the palette holds at least six entries.
    ASSERT_GT(picker->setterPalete.size(), 5u);
    picker->setterPalete[5]->button->onClick.Raise();
    EXPECT_FALSE(picker->paletteOpen());
    // The swatch whose control is called Sample-2 is samples[3]: the list index runs one ahead of
    // the number in the name.
    EXPECT_EQ(picker->samples[3]->GetColor(), picker->colorSetterColors[5]);
    // The tool's alpha carries the opacity, which is separate from the swatch, so it is replaced
    // by 1 and only the colour channels are compared.
    EXPECT_EQ(Color(tool.color.r, tool.color.g, tool.color.b, 1), picker->colorSetterColors[5]);
    EXPECT_FALSE(tool.texture2D);

    // The stamp panel: colours and opacity, no texture sample.
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Stamp"));
    EXPECT_TRUE(shown("ColorPanel/Sample-0"));
    EXPECT_FALSE(shown("ColorPanel/Texture"));
    EXPECT_TRUE(shown("ColorPicker/Alpha"));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "StampPanel/Done"));
    EXPECT_FALSE(shown("ColorPanel"));
    EXPECT_FALSE(shown("ColorPicker/Alpha"));
}

// One bar's cancel serves the three texture panels beside each panel's done; done saves the kind
// being edited even after another panel held it, and the bar goes with the edit.
TEST_F(MaskBuilderFlowTest, TheEditorBarServesEveryTexturePanel) {
    auto shown = [](const std::string& path) { return UiDriver::Find(kCanvas + path)->activeInHierarchy(); };
    // No texture panel is being edited yet, so there is nothing for the bar to cancel.
    EXPECT_FALSE(shown("EditorBar"));
    // Each pair is a tab and the done control that belongs to it. No done is tapped inside the
    // loop: moving on to the next tab is what ends the edit before, and the stamp check further
    // down relies on that.
    for (auto [tab, done] : {std::pair{"TabBar/Drawing", "DrawingPanel/Done"}, std::pair{"TabBar/Stamp", "StampPanel/Done"},
                             std::pair{"TabBar/Stickers", "StickersDone"}}) {
        SCOPED_TRACE(tab);
        ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + tab));
        EXPECT_TRUE(shown(done));
        EXPECT_TRUE(shown("EditorBar/Cancel"));
        EXPECT_FALSE(shown("Main/Close")) << "the bar takes the main buttons' place";
    }
    // Stickers (the search closed over the tabs), then drawing: the done now saves the drawing layer.
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "StickersPanel/Close"));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    ASSERT_TRUE(Stroke(0.55f, 1));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "DrawingPanel/Done"));
    EXPECT_EQ(flow->state(), MaskBuilder::ScreenState::Main);
    EXPECT_FALSE(shown("EditorBar"));
    // Type 2 is the drawing layer. Had the done button kept the sticker kind it served before, the
    // red stroke would be missing from here.
    auto drawn = document->HasTextureLayerOfType(2);
    ASSERT_TRUE(drawn && drawn->layerTexture);
    EXPECT_GT(drawn->layerTexture->GetPixelBilinear(0.5f, 0.55f).r, 0.8f);
    // Cancel ends the kind the bar was given without saving it.
    // (The stamp layer was saved when the loop left it for the stickers.)
    auto stamp = document->HasTextureLayerOfType(4);
    ASSERT_TRUE(stamp && stamp->layerTexture);
    // Only the address is kept, for identity: a save during the cancelled edit would put another
    // texture object in the layer.
    const Texture* savedStamp = stamp->layerTexture.get();
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Stamp"));
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "EditorBar/Cancel"));
    EXPECT_EQ(flow->state(), MaskBuilder::ScreenState::Main);
    EXPECT_EQ(stamp->layerTexture.get(), savedStamp) << "a cancelled edit saves nothing";
    EXPECT_FALSE(shown("EditorBar"));
}

// The sticker search leaves the tabs free: a tab tapped while it shows switches the mode. A chosen
// sticker's full-size picture, or its failure, shows the done hint beside the done button.
TEST_F(MaskBuilderFlowTest, TheStickerSearchKeepsTheTabsAndShowsTheDoneHint) {
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Stickers"));
    auto* panel = GameObject::FindObjectOfType<MasksBuilder::StickersPanelController>();
    ASSERT_NE(panel, nullptr);
    // Both rectangles are in screen pixels with y growing upwards, so a tab is clear of the search
    // when its top edge is no higher than the search's bottom edge.
    const Rect search = AsRectTransform(UiDriver::Find(kCanvas + "StickersPanel")->transform())->ScreenRect();
    for (const char* tab : {"Stickers", "Drawing", "Stamp", "Upload"}) {
        const Rect button = AsRectTransform(UiDriver::Find(kCanvas + "TabBar/" + tab)->transform())->ScreenRect();
        EXPECT_LE(button.yMax(), search.yMin()) << tab;
    }
    GameObject* hint = UiDriver::Find(kCanvas + "StickersDone/DoneTip");
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->activeInHierarchy());
    // Called directly with a small texture, in place of a finished download. It closes the search
    // and shows the hint in one go.
    panel->FullResTextureLoaded(&AssetStore::Create<Texture2D>(4, 4));
    EXPECT_TRUE(hint->activeInHierarchy());
    EXPECT_FALSE(panel->gameObject().activeSelf());
    // Just past the 4 seconds for which the hint stays up.
    Seconds(4.2);
    EXPECT_FALSE(hint->activeInHierarchy()) << "hidden after 4 s";
    // The loaded picture closed the search, so it is opened again to give the failure the same
    // starting point.
    panel->ShowPanel();
    panel->ErrorGettingData("no full-size picture", "");
    EXPECT_TRUE(hint->activeInHierarchy());
    // Opened once more, because the tab below must be tapped while the search is showing.
    panel->ShowPanel();
    ASSERT_TRUE(UiDriver::Tap(eng(), kCanvas + "TabBar/Drawing"));
    EXPECT_FALSE(panel->gameObject().activeInHierarchy());
    EXPECT_TRUE(UiDriver::Find(kCanvas + "DrawingPanel")->activeInHierarchy());
    EXPECT_FALSE(hint->activeInHierarchy()) << "the hint is the stickers' own";
}


// The object wizard stage by stage, going forward and back, for a new layer and for one reopened
// from the layer list: at each step exactly the listed panels, bar buttons and tips show, with the
// step's stage and instruction. A new layer's wizard turns the other object layers see-through.
TEST_F(MaskBuilderFlowTest, ObjectWizardStagesShowTheirControls) {
    namespace fs = std::filesystem;
    std::string error;
    ASSERT_TRUE(testing_support::gltf_samples::WriteSamples(root() / "samples", &error)) << error;
    // Lays out by hand what a stored object looks like on disk: a folder named after the id, an
    // object folder in it, the model file and a data file beside it. LoadModel(5002) below is
    // given the same id.
    const fs::path stored = Backend::Object3DLoadingTool::Instance()->ObjectsPersistentPath() / "5002" / "object";
    fs::create_directories(stored);
    fs::copy_file(root() / "samples" / "cube_glb" / "cube.glb", stored / "cube.glb");
    ASSERT_TRUE(files::WriteFileAtomic(stored / Sticker3D::StickerData::kFileName, json::ToJson(Sticker3D::StickerData{})));
    auto* wizard = GameObject::FindObjectOfType<MaskBuilder::objectLayerWizard>();
    ASSERT_TRUE(wizard && wizard->editor);
    MaskBuilder::maskObjectsLayerController& editor = *wizard->editor;

    // Returns an action instead of tapping at once, so the step table can be filled before
    // anything happens. The paths are captured by value because they outlive this call. The taps
    // run in order and stop at the first that fails, which makes the step fail.
    auto tap = [this](std::vector<std::string> paths) {
        return [this, paths] {
            for (const auto& path : paths)
                if (!UiDriver::Tap(eng(), kCanvas + path)) return false;
            Frames(1);
            return true;
        };
    };
    // As the search's Open does; the import runs on a worker, so real time bounds it.
    auto load = [this, &editor] {
        editor.LoadModel(5002);
        // A real clock, because the frames advance the test's own time and could run through in an
        // instant while the worker is still importing. After a minute the loop gives up and load
        // returns false instead of hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (editor.loading() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            // Lets the import worker have the processor between frames.
            std::this_thread::yield();
        }
        Frames(1);
        return !editor.loading();
    };
    // Places the model by touching a fixed point of the head, given in head coordinates and turned
    // into a screen position first; it fails if that point has no screen position.
    auto touchHead = [this] {
        std::string why;
        auto at = app::ScenarioRunner::HeadScreenPoint({0.778f, 0.45f}, &why);
        return at && UiDriver::TouchAt(eng(), *at);
    };
    // Each step checks this whole list, so a control missing from a step's set must be hidden, not
    // merely unmentioned. A name used in a step but absent here is never checked; a new control
    // has to be added in both places. A leading slash marks a path that lies outside the builder's
    // canvas.
    const std::vector<std::string> controls = {
        "Main", "Main/Save", "Main/Preview", "Main/Layers", "TabBar", "EditorBar", "LayersPanel", "Bar", "Bar/Exit",
        "Bar/Back", "Bar/Next", "Bar/Save", "Editor", "AnimationPanel", "GestureQuestion", "GesturePanel", "FinalPanel",
        "ExitModelPanel", "LoadingPanel", "ModelMoveTip", "FinalPanel/LockTip", "/LibraryCanvas/SearchFrame/LibrarySearch"};
    const std::set<std::string> bar = {"Bar"}, summary = {"Bar", "Bar/Exit", "Bar/Save", "FinalPanel"},
                                mainScreen = {"Main", "Main/Save", "Main/Preview", "Main/Layers", "TabBar"};
    // Takes the set by value and returns the enlarged copy, so the shared sets above stay as they
    // are for the other steps.
    auto with = [](std::set<std::string> set, std::initializer_list<const char*> more) {
        set.insert(more.begin(), more.end());
        return set;
    };
    const std::set<std::string> adjusting = with(bar, {"Bar/Exit", "Bar/Next", "Editor"});
    // One action and the state expected after it. A stage of -1 stands for no wizard running, as
    // before it opens and after it is saved or left.
    struct Step {
        const char* what;
        std::function<bool()> act;
        int stage;
        const char* text;
        std::set<std::string> shown;
    };
    // The order matters, as each step starts where the one before ended. On the first pass the
    // animation panel offers Bar/Back; reached again from the summary it has only Bar/Next, which
    // leads straight back to the summary with the stage number unchanged. For example,
    // FinalPanel/Start gives stage 4, and Next then shows the summary still at 4.
    const Step steps[] = {
        {"opened", [] { return true; }, -1, "", {"Main", "TabBar"}},
        {"add 3D model", tap({"Main/Add3DModel"}), 0, "", {"/LibraryCanvas/SearchFrame/LibrarySearch"}},
        {"loaded", load, 0, "Tap on Face to Place Model", with(bar, {"Bar/Exit", "Bar/Next"})},
        {"placed", touchHead, 0, "Tap and Pinch to Adjust", with(adjusting, {"ModelMoveTip"})},
        {"animations", tap({"Bar/Next"}), 2, "Pick Animation", with(bar, {"Bar/Back", "Bar/Next", "AnimationPanel"})},
        {"back", tap({"Bar/Back"}), 0, "Tap and Drag to Adjust Position", adjusting},
        {"animations again", tap({"Bar/Next", "AnimationPanel/Rows/Spin"}), 2, "Pick Animation",
         with(bar, {"Bar/Back", "Bar/Next", "AnimationPanel"})},
        {"gesture question", tap({"Bar/Next"}), 2, "Pick Animation",
         with(bar, {"Bar/Back", "Bar/Next", "AnimationPanel", "GestureQuestion"})},
        {"gestures", tap({"GestureQuestion/Yes"}), 3, "", with(bar, {"Bar/Next", "GesturePanel"})},
        {"summary", tap({"GesturePanel/OpenMouth", "Bar/Next"}), 3, "Custom Animation Preview", summary},
        {"trigger once", tap({"FinalPanel/Once"}), 3, "Custom Animation Preview", with(summary, {"FinalPanel/LockTip"})},
        {"start again", tap({"FinalPanel/Start"}), 4, "Pick Animation", with(bar, {"Bar/Next", "AnimationPanel"})},
        {"summary from start", tap({"Bar/Next"}), 4, "Custom Animation Preview", summary},
        {"result again", tap({"FinalPanel/Result"}), 5, "Pick Animation", with(bar, {"Bar/Next", "AnimationPanel"})},
        {"summary from result", tap({"Bar/Next"}), 5, "Custom Animation Preview", summary},
        {"gesture again", tap({"FinalPanel/Gesture"}), 6, "", with(bar, {"Bar/Next", "GesturePanel"})},
        {"summary from gesture", tap({"Bar/Next"}), 6, "Custom Animation Preview", summary},
        {"anchor again", tap({"FinalPanel/ResetAnchor"}), 7, "Tap and Pinch to Adjust", adjusting},
        {"summary from anchor", tap({"Bar/Next"}), 7, "Custom Animation Preview", summary},
        {"done", tap({"Bar/Save"}), -1, "", mainScreen},
        {"layer list", tap({"Main/Layers"}), -1, "", with(mainScreen, {"LayersPanel"})},
        {"reopened", tap({"LayersPanel/Box/Rows/Layer-0/Edit"}), 7, "Custom Animation Preview", summary},
        {"reopened anchor", tap({"FinalPanel/ResetAnchor"}), 7, "Tap and Pinch to Adjust", adjusting},
        {"reopened summary", tap({"Bar/Next"}), 7, "Custom Animation Preview", summary},
        {"leave question", tap({"Bar/Exit"}), 7, "Custom Animation Preview", with(summary, {"ExitModelPanel"})},
        {"left", tap({"ExitModelPanel/Leave"}), -1, "", mainScreen},
    };
    // A control that does not exist counts as hidden, since some appear only with their stage. The
    // slash is cut off before an outside path is looked up.
    auto shown = [](const std::string& control) {
        GameObject* go = UiDriver::Find(control.starts_with("/") ? control.substr(1) : kCanvas + control);
        return go && go->activeInHierarchy();
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A failed action ends the test here, since the later steps would start from the wrong
        // screen and report misleading failures.
        ASSERT_TRUE(step.act());
        EXPECT_EQ(static_cast<int>(wizard->stage), step.stage);
        EXPECT_EQ(wizard->stageText->text(), step.text);
        // Compares both ways: a listed control must show and an unlisted one must not.
        for (const auto& control : controls) EXPECT_EQ(shown(control), step.shown.count(control) == 1) << control;
        // Next is present but disabled only in the step named "loaded", where the model has no
        // place on the head yet. The text must match the name in the table, or the exception is
        // lost.
        if (step.shown.count("Bar/Next"))
            EXPECT_EQ(wizard->nextButton->interactable(), std::string(step.what) != "loaded") << "Next waits for the first tap";
    }
    ASSERT_EQ(document->GetLayers().size(), 1u) << "the reopened layer is kept";

    // Another object layer started, then left: the saved one is see-through meanwhile, then itself again.
    const auto& looks = document->GetLayers()[0]->matControlls;
    // looks refers into the saved layer, so it is valid only while the document keeps that layer;
    // the check protects the front() calls below.
    ASSERT_FALSE(looks.empty());
    // Recognises the look by the name of the shader on the first renderer's shared material. If
    // renderer, material or shader is missing the answer is false.
    auto seeThrough = [&looks] {
        const Material* m = looks.front().r ? looks.front().r->sharedMaterial() : nullptr;
        return m && m->shader() && m->shader()->name() == MaskBuilder::objMaterialsControll::kSeeThroughShader;
    };
    EXPECT_FALSE(seeThrough());
    // The second pair of brackets runs the action that tap has built; without it nothing would be
    // tapped.
    ASSERT_TRUE(tap({"Main/Add3DModel"})());
    EXPECT_TRUE(seeThrough());
    ASSERT_TRUE(load());
    ASSERT_TRUE(tap({"Bar/Exit", "ExitModelPanel/Leave"})());
    // Leaving the wizard has to undo both effects of starting it: the saved layer gets its own
    // look back, and the unfinished layer does not stay in the document.
    EXPECT_FALSE(seeThrough());
    EXPECT_EQ(document->GetLayers().size(), 1u);
}
}  // namespace
