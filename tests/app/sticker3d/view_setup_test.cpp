/*
 * Takes an imported model past the transform step and checks the clip list, the upload preview,
 * the save, the manual capture, and the material and texture panels. ImportAndGoOn() comes first
 * in most scene tests and fills the pointers they share. A save writes the record into the model
 * folder, packs that folder into an archive in the temporary cache, puts the preview picture
 * beside it and hands both to an upload handler. The tests check those places on disk as well as
 * the panels. Path, texture and layout tests build their objects by hand.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "backend/uploads/object_uploading_handler.h"
#include "engine/archive/zip_archive.h"
#include "engine/core/log.h"
#include "engine/data/files.h"
#include "engine/data/json.h"
#include "engine/data/paths.h"
#include "engine/data/prefs.h"
#include "engine/gfx/image_codec.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer.h"
#include "engine/anim/animation.h"
#include "engine/gui/input_field.h"
#include "engine/gui/rect_transform.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "ui/input/global_events.h"
#include "sticker3d/material_panels.h"
#include "sticker3d/preview_creating_panel.h"
#include "sticker3d/sticker_animations_panel.h"
#include "backend/store/sticker_loader.h"
#include "sticker3d/sticker_view_setup.h"
#include "sticker3d/textures_panel.h"
#include "sticker3d_scene_fixture.h"

namespace {
namespace fs = std::filesystem;
namespace samples = testing_support::gltf_samples;
using Sticker3D::StickersState;

// The pointers are null until ImportAndGoOn() has run. A test that imports another model has to
// set the ones it uses itself. They belong to the scene and its controllers, not to the test.
class ViewSetupTest : public testing_support::Sticker3DSceneTest {
protected:
    // A box with the clips given, imported and taken past the combined step.
    void ImportAndGoOn(const std::vector<std::string>& clips, const std::string& image = "") {
        samples::WriteBox(pick(), "box", {0.4f, 0.6f, 0.3f}, 0, clips, image);
        Open();
        std::vector<std::string> files{"box.gltf", "box.bin"};
        // The picker answers with exactly the files listed, so a texture the model refers to has
        // to be picked along with it.
        if (!image.empty()) files.push_back(image);
        Pick(files);
        ASSERT_EQ(Outcome(), "TransformPanel");
        data = steps->stickerData.get();
        // Next leads to the animation list if there are clips and straight to the preview if there
        // are none. Both controllers are expected to be found either way.
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/TransformPanel/Next"));
        animations = engine::GameObject::FindObjectOfType<Sticker3D::StickerAnimationsUIPanel>();
        setup = engine::GameObject::FindObjectOfType<Sticker3D::StickerViewSetupUIController>();
        ASSERT_TRUE(animations && setup);
    }
    // The list fills while frames are stepped, so this waits for the count. It gives false if the
    // wait runs out; assert on it before indexing items().
    bool ItemsBuilt(size_t n) {
        return testing_support::StepUntil(eng(), [&] { return animations->items().size() == n; });
    }
    // One flag per item in list order. An item that is gone counts as inactive, so the length
    // still matches the list.
    std::vector<bool> Active() const {
        std::vector<bool> out;
        for (const auto& item : animations->items()) out.push_back(item && item->isActive());
        return out;
    }
    static maskSavePanel* Form() { return engine::GameObject::FindObjectOfType<maskSavePanel>(); }

    Sticker3D::StickerData* data = nullptr;
    Sticker3D::StickerAnimationsUIPanel* animations = nullptr;
    Sticker3D::StickerViewSetupUIController* setup = nullptr;
};

TEST_F(ViewSetupTest, AnimationListPlaysTheTappedClipAndTheTipShowsThreeTimes) {
    // The count of openings is kept in the preferences. It has to be cleared before the import,
    // since arriving at the animation step is already the first opening.
    engine::Prefs::DeleteKey("UploaderAnimationTip");
    ImportAndGoOn({"Idle", "Wave", "Jump"});
    ASSERT_TRUE(ItemsBuilt(3));
    EXPECT_TRUE(Showing("ViewSetup/AnimationsPanel"));
    EXPECT_EQ(data->selectedAnim, "Idle") << "every opening plays the first clip";
    EXPECT_EQ(Active(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(steps->infoBtn->activeSelf());
    ASSERT_TRUE(setup->Preview()) << "the upload preview is made before the animations";

    // Items are named after their clip, with "AnimItem-" in front.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/AnimationsPanel/List/Content/AnimItem-Wave"));
    EXPECT_EQ(data->selectedAnim, "Wave");
    EXPECT_EQ(Active(), (std::vector<bool>{false, true, false}));
    // The scroll page follows the item's index: Wave is the second clip, so page 1.
    EXPECT_EQ(animations->scrollSnap->CurrentPage(), 1);
    auto* player = steps->stickerLoader->realLoadedParent()->GetComponent<engine::Animation>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->IsPlaying("Wave"));

    // The tip: shown on openings 1 to 3 (hiding itself after 2 s), then no more.
    auto count = [] { return engine::Prefs::GetInt("UploaderAnimationTip", 0); };
    auto tipShown = [] { return Showing("ViewSetup/AnimationsPanel/Tip"); };
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return count() == 1; }));
    EXPECT_TRUE(tipShown());
    ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !tipShown(); }));
    // The count keeps rising after the tip has stopped showing: openings 2 and 3 show it, opening
    // 4 raises the count to 4 and shows nothing.
    for (int opening = 2; opening <= 4; ++opening) {
        // Calling the toggle handler directly counts as another opening of the animation panel,
        // without leaving the step.
        setup->ToggleValueChangeHandler(true, 7);
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return count() == opening; }));
        EXPECT_EQ(tipShown(), opening <= 3) << opening;
        // Waiting for the tip to go makes sure that a tip seen in the next pass belongs to that
        // opening. After the fourth this returns at once.
        ASSERT_TRUE(testing_support::StepUntil(eng(), [&] { return !tipShown(); }));
    }
    EXPECT_EQ(data->selectedAnim, "Idle") << "reopening replays the first clip";

    // Back goes to the combined transform.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/AnimationsPanel/Back"));
    EXPECT_EQ(steps->currentState, StickersState::ComplexTransformSetup);
    EXPECT_FALSE(Showing("ViewSetup/AnimationsPanel"));
}

TEST_F(ViewSetupTest, AnItemWithAFieldReportsItsEditedNameAndTapsTheTitle) {
    ImportAndGoOn({"Idle", "Wave"});
    ASSERT_TRUE(ItemsBuilt(2));
    // This item is put together by hand to give it an input field; the list's own items are used
    // further down.
    auto& go = engine::CreateUIObject("Item");
    auto& item = go.AddComponent<Sticker3D::AnimationItem>();
    item.title = &engine::CreateUIObject("Title", &go.transform()).AddComponent<engine::Text>();
    auto& fieldGo = engine::CreateUIObject("Field", &go.transform());
    auto& field = fieldGo.AddComponent<engine::InputField>();
    auto& longpress = fieldGo.AddComponent<InputFieldLongpressC>();
    longpress.input = &field;
    // The field has to be attached before Init(), which hides the title in favour of it.
    item.customInput = &longpress;
    std::string tapped;
    item.Init("Wave", [&](const std::string& name, int) { tapped = name; }, 1);
    EXPECT_FALSE(item.title->gameObject().activeSelf());
    longpress.SetValue("Hello");
    EXPECT_EQ(item.GetAnimationName(), "Hello");
    longpress.SetValue("");
    EXPECT_EQ(item.GetAnimationName(), "Wave") << "a cleared name falls back to the title";

    // A rename reaches the record's overidedName when the panel closes; the file is unchanged.
    const std::string before = engine::json::ToJson(*data);
    animations->items()[1]->title->SetText("Wave");
    // Closing is the moment names are copied from the items to the record. Item 1 belongs to
    // animation 1, so the two lists must keep the same order.
    animations->ClosePanel();
    EXPECT_EQ(data->Animations()[1].overidedName, "Wave");
    EXPECT_EQ(engine::json::ToJson(*data), before);
}

TEST_F(ViewSetupTest, SaveWritesTheRecordArchiveAndPreviewAndHandsThemOver) {
    // The robot brings a texture and a model file with a double extension, which the box does not.
    // ImportAndGoOn() is therefore not used, and the pointers are set here.
    PutRobot();
    Open();
    Pick({"Robot.gltf.bin", "robot.bin", "skin.png"});
    ASSERT_EQ(Outcome(), "TransformPanel");
    data = steps->stickerData.get();
    // The quarter turn gives the stored rotation a value to be recognised by: 90 about x in the
    // file read back below.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/TransformPanel/X"));
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/TransformPanel/Next"));
    setup = engine::GameObject::FindObjectOfType<Sticker3D::StickerViewSetupUIController>();
    // Save opens the form; the files checked further down come from SaveAndUpload().
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/Save"));
    engine::Ref<maskSavePanel> form = Form();
    ASSERT_TRUE(form && form->IsShown());
    auto* preview = setup->Preview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->width(), 1024);
    EXPECT_EQ(preview->height(), 1024);
    // The corner pixel lies outside the model, so an alpha of 0 shows that no background was drawn
    // into the picture.
    EXPECT_EQ(engine::Color32(preview->GetPixel(0, 0)).a, 0) << "off the model the preview is transparent";

    // Back from the form returns to the animations and keeps the preview.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DSaveCanvas/SaveForm/Close"));
    EXPECT_FALSE(form->IsShown());
    EXPECT_TRUE(Showing("ViewSetup/AnimationsPanel"));
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/Save"));
    // Compares the pointers: a preview rendered again would be another texture.
    EXPECT_EQ(setup->Preview(), preview) << "made once";

    auto* panel = engine::GameObject::FindObjectOfType<Sticker3D::PreviewCreatingPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->SaveAndUpload());
    // After a successful save the panel refuses a second one. The single handler counted below
    // confirms that nothing was handed over twice.
    EXPECT_FALSE(panel->SaveAndUpload()) << "a second confirm is ignored";
    const fs::path json = folder() / "StickerData.json";
    ASSERT_TRUE(fs::exists(json));
    const auto text = engine::files::ReadTextFile(json);
    ASSERT_TRUE(text);
    // Parsed back through the same record type, so this checks that the file can be read again and
    // not just that it exists.
    const auto stored = engine::json::FromJson<Sticker3D::StickerData>(*text);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->stiackerDataVersion, 2);
    EXPECT_NEAR(stored->finalRotation.x, 90, 0.1);
    auto handlers = engine::GameObject::FindObjectsOfType<Backend::ObjectUploadingHandler>();
    EXPECT_EQ(handlers.size(), 1u);
    std::set<std::string> zips, pngs;
    // The archive's name is made up at save time, so it is found by listing the folder and not by
    // a fixed path.
    for (const auto& entry : fs::directory_iterator(engine::Paths::temporaryCachePath()))
        (entry.path().extension() == ".zip" ? zips : pngs).insert(entry.path().filename().string());
    ASSERT_EQ(zips.size(), 1u);
    const auto listing = engine::ZipArchive::ListEntries(engine::Paths::temporaryCachePath() / *zips.begin());
    std::set<std::string> names;
    // Folder entries are skipped, as an archive may or may not list "textures/" by itself.
    for (const auto& e : listing.entries)
        if (!e.isDirectory) names.insert(e.name);
    // The import has renamed the pick: "Robot.gltf.bin" is stored as "robot.gltf" and the skin has
    // moved under "textures". The record travels in the same archive.
    EXPECT_EQ(names, (std::set<std::string>{"robot.gltf", "robot.bin", "textures/skin.png", "StickerData.json"}));
}

TEST_F(ViewSetupTest, AFailingSaveStepLeavesNoFileAndNoUpload) {
    ImportAndGoOn({});
    struct Case {
        const char* what;
        bool preview;
        bool linkInFolder;
    };
    // One case per step that can fail: the first passes no texture, the second has a texture but a
    // folder that can't be packed.
    const Case cases[] = {{"no preview", false, false}, {"the folder cannot be packed", true, true}};
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(4, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A symbolic link among the model's files is enough to make the packing fail.
        if (c.linkInFolder) fs::create_symlink("/etc/hostname", folder() / "link");
        std::string error;
        auto saved = Sticker3D::PreviewCreatingPanel::WriteUploadFiles(*data, folder(), c.preview ? &texture : nullptr,
                                                                       &error);
        EXPECT_FALSE(saved);
        EXPECT_FALSE(error.empty());
        // With an error code the iterator becomes an empty range if the cache folder does not
        // exist, where the other form would throw.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(engine::Paths::temporaryCachePath(), ec))
            EXPECT_NE(entry.path().extension(), ".zip") << entry.path();
        // Removed here because the same name is created again for the run through the scene.
        if (c.linkInFolder) fs::remove(folder() / "link");
    }
    // Through the scene: the message panel says why and the scene stays.
    auto* panel = engine::GameObject::FindObjectOfType<Sticker3D::PreviewCreatingPanel>();
    fs::create_symlink("/etc/hostname", folder() / "link");
    EXPECT_FALSE(panel->SaveAndUpload());
    EXPECT_TRUE(Showing("MessagePanel"));
    // Searched for and not compared whole, because the reason for the failure follows this text.
    EXPECT_NE(Message().find("<b>Error occurred!</b>\nThe model could not be packed"), std::string::npos) << Message();
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Backend::ObjectUploadingHandler>().empty());
    EXPECT_EQ(steps->currentState, StickersState::PreviewSetup);
}

// The archive's place in the cache taken by a folder: the pack error is shown, the scene stays in
// the preview, nothing is handed over and nothing the user made is touched; the next save works.
TEST_F(ViewSetupTest, AFolderInTheArchivesPlaceFailsThePackAndKeepsTheWork) {
    ImportAndGoOn({});
    auto* panel = engine::GameObject::FindObjectOfType<Sticker3D::PreviewCreatingPanel>();
    ASSERT_NE(panel, nullptr);
    const fs::path cache = engine::Paths::temporaryCachePath();
    // The folder is given a file of its own, so it can't be replaced by a rename or removed as an
    // empty folder; losing it would show in the check on that file.
    fs::create_directories(cache / "taken.zip");
    ASSERT_TRUE(engine::files::WriteFileAtomic(cache / "taken.zip/inside.txt", "kept"));
    // Fixes the name the save would otherwise make up, so the archive is bound to meet the folder
    // "taken.zip".
    panel->newFileName = [] { return std::string("taken"); };

    EXPECT_FALSE(panel->SaveAndUpload());
    EXPECT_TRUE(Showing("MessagePanel"));
    EXPECT_NE(Message().find("<b>Error occurred!</b>\nThe model could not be packed"), std::string::npos) << Message();
    // The system's own reason is passed on to the user after the general text.
    EXPECT_NE(Message().find("Is a directory"), std::string::npos) << Message();
    EXPECT_EQ(steps->currentState, StickersState::PreviewSetup);
    EXPECT_TRUE(engine::GameObject::FindObjectsOfType<Backend::ObjectUploadingHandler>().empty());
    EXPECT_EQ(engine::files::ReadTextFile(cache / "taken.zip/inside.txt").value_or(""), "kept");
    std::vector<std::string> left;
    // Leaves out the entry "picked", so whatever else a failed save had left in the cache would
    // appear in the list.
    for (const auto& entry : fs::directory_iterator(cache))
        if (entry.path().filename() != "picked") left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken.zip"}) << "no partial archive or preview";
    // The record is already in the model folder when the packing fails, and it stays there with
    // the model, ready for the next attempt.
    for (const char* file : {"box.gltf", "box.bin", "StickerData.json"})
        EXPECT_TRUE(fs::is_regular_file(folder() / file)) << file;

    // Without the override the panel makes its own name again and no longer meets the folder. A
    // failed save, unlike a successful one, does not block the next.
    panel->newFileName = nullptr;
    EXPECT_TRUE(panel->SaveAndUpload()) << "a save after the failure goes through";
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<Backend::ObjectUploadingHandler>().size(), 1u);
}

// The manual capture: the square laid out for the screen, pinching moves the camera, a picture of
// at most 512 replaces the preview and shows in the result view; retake drops it, Save takes it to the form.
TEST_F(ViewSetupTest, TheCaptureViewTakesRetakesAndSavesAPictureOfItsOwn) {
    ImportAndGoOn({"Idle", "Wave"});
    auto* panel = engine::GameObject::FindObjectOfType<Sticker3D::PreviewCreatingPanel>();
    ASSERT_TRUE(panel && panel->camera && panel->recordingRect);
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/CaptureBtn"));
    EXPECT_TRUE(Showing("ViewSetup/PreviewCreatingPanel/CaptureView"));
    EXPECT_FALSE(Showing("ViewSetup/PreviewCreatingPanel/ResultView"));
    EXPECT_FALSE(Showing("ViewSetup/AnimationsPanel"));
    // On a screen of 1080 by 1920 the square takes 1080 / 1920 = 0.5625 of the height. Centred, it
    // starts at 0.5 - 0.28125 = 0.21875. The right edge keeps a margin of 10 pixels.
    EXPECT_NEAR(panel->recordingRect->anchorMin().y, 0.5f - 1080.0f / 1920 / 2, 1e-5f);
    EXPECT_NEAR(panel->recordingRect->anchorMax().x, 1 - 10.0f / 1080, 1e-5f);

    auto& cameraTransform = panel->camera->transform();
    const engine::Vector3 before = cameraTransform.position();
    // In this view the pinch event moves the camera by its value, while in the combined transform
    // step it scales the model.
    GlobalEvents::Instance()->Pinching.Raise(0.25f);
    EXPECT_NEAR((cameraTransform.position() - before).magnitude(), 0.25f, 1e-4f);
    // A negative product with the forward direction means the way went backwards; the distance
    // alone would not tell.
    EXPECT_LT(engine::Vector3::Dot(cameraTransform.position() - before, cameraTransform.forward()), 0)
        << "a spread moves the camera back along its view";

    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/PreviewCreatingPanel/CaptureView/Capture"));
    EXPECT_TRUE(Showing("ViewSetup/PreviewCreatingPanel/ResultView"));
    EXPECT_FALSE(Showing("ViewSetup/PreviewCreatingPanel/CaptureView"));
    // Held as a Ref because it turns empty when the texture is destroyed, which is how the retake
    // is checked below.
    engine::Ref<engine::Texture2D> first = panel->previewTexture;
    ASSERT_TRUE(first);
    // The longer side is what the limit applies to. It is kept for the end, where the saved
    // picture is measured against it; the retake uses the same layout and so comes out the same
    // size.
    const int side = std::max(first->width(), first->height());
    EXPECT_GT(side, 0);
    EXPECT_LE(side, Sticker3D::PreviewCreatingPanel::kCaptureSide);
    EXPECT_EQ(panel->previewImage->texture.get(), first.get());

    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/PreviewCreatingPanel/ResultView/Edit"));
    EXPECT_TRUE(Showing("ViewSetup/PreviewCreatingPanel/CaptureView"));
    EXPECT_FALSE(first) << "a retake drops the picture";
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/PreviewCreatingPanel/CaptureView/Capture"));
    // Upload in the result view leads to the form. The files are written by the confirm that
    // follows.
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/PreviewCreatingPanel/ResultView/Upload"));
    ASSERT_TRUE(Form() && Form()->IsShown());
    ASSERT_TRUE(panel->SaveAndUpload());
    std::vector<fs::path> pngs;
    for (const auto& entry : fs::directory_iterator(engine::Paths::temporaryCachePath()))
        if (entry.path().extension() == ".png") pngs.push_back(entry.path());
    ASSERT_EQ(pngs.size(), 1u);
    const auto saved = engine::files::ReadFile(pngs[0]);
    ASSERT_TRUE(saved);
    const auto decoded = engine::DecodeImage(*saved);
    ASSERT_TRUE(decoded) << decoded.error;
    // The automatic preview is 1024 on each side, more than a capture may have, so an equal size
    // shows that the capture took its place.
    EXPECT_EQ(std::max(decoded.width, decoded.height), side) << "the picture taken is the one saved";
}

class PreviewRectTest : public testing_support::EngineTest {};

TEST_F(PreviewRectTest, TheSquareIsAsTallAsTheScreenIsWide) {
    auto rect = [](const char* name) -> engine::RectTransform& {
        return *engine::AsRectTransform(engine::CreateUIObject(name).transform());
    };
    engine::RectTransform &top = rect("Top"), &bottom = rect("Bottom"), &square = rect("Square");
    // The top bar starts at 0.9; its lower edge is moved to meet the square.
    top.SetAnchorMin({0, 0.9f});
    top.SetAnchorMax({1, 1});
    // 1000 of 2000 is half the height, so the square runs from 0.25 to 0.75 and the bars end at
    // those lines. The side margin is 10 / 1000 = 0.01.
    Sticker3D::PreviewCreatingPanel::SetupPreviewRect(top, bottom, square, 1000, 2000);
    auto near = [](engine::Vector2 got, engine::Vector2 want) { return (got - want).magnitude() < 1e-5f; };
    EXPECT_TRUE(near(top.anchorMin(), {0, 0.75f}));
    EXPECT_TRUE(near(bottom.anchorMax(), {1, 0.25f}));
    EXPECT_TRUE(near(square.anchorMin(), {0.01f, 0.25f}));
    EXPECT_TRUE(near(square.anchorMax(), {0.99f, 0.75f}));
    // Landscape: cut to the screen's height.
    Sticker3D::PreviewCreatingPanel::SetupPreviewRect(top, bottom, square, 2000, 1000);
    EXPECT_TRUE(near(square.anchorMin(), {0.005f, 0}));
    EXPECT_TRUE(near(square.anchorMax(), {0.995f, 1}));
}

TEST_F(ViewSetupTest, MaterialsListTheRenderersAndEditTheSelection) {
    ImportAndGoOn({}, "");
    // Opens the materials panel through the same handler that reopens the animations.
    setup->ToggleValueChangeHandler(true, 6);
    auto* list = engine::GameObject::FindObjectOfType<Sticker3D::MaterialSelectionUIController>();
    ASSERT_NE(list, nullptr);
    // One row per renderer of the loaded model, not one per distinct material.
    ASSERT_EQ(list->uiMaterials.size(), steps->stickerLoader->Renderers().size());
    ASSERT_FALSE(list->uiMaterials.empty());
    // The settings stay hidden until something is selected, so the selection has to come before
    // the edits.
    EXPECT_FALSE(Showing("ViewSetup/MaterialsPanel/Settings"));
    ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/MaterialsPanel/SelectAll"));
    EXPECT_TRUE(Showing("ViewSetup/MaterialsPanel/Settings"));
    auto& material = *list->selectedMaterials.front();

    // Transparent fades the live material: blended, no depth write, the transparent queue.
    material.Transparent(true);
    // This is the material the renderer draws with. The edits change it in place, so the same
    // pointer serves for the rest of the test.
    engine::Material* live = material.renderer()->material();
    EXPECT_EQ(live->GetFloat("_Mode"), 2);
    ASSERT_TRUE(live->renderState());
    EXPECT_EQ(live->renderState()->blend, engine::BlendMode::AlphaBlend);
    EXPECT_EQ(live->renderQueue(), engine::RenderQueue::Transparent);
    material.Transparent(false);
    // Going back to opaque removes the override altogether and leaves the drawing state to the
    // shader.
    EXPECT_FALSE(live->renderState());
    // Shading off is flat colour; back on it reads the stored metallic back.
    live->SetFloat("_Metallic", 0.25f);
    material.Shading(false);
    EXPECT_EQ(live->shader()->name(), "Unlit/Color");
    material.Shading(true);
    EXPECT_EQ(live->shader()->name(), "Standard");
    EXPECT_FLOAT_EQ(material.Metallic(), 0.25f);
    // 2 is cut to 1 and -1 to 0 while 0.5 stays. The result is also the colour the dialog loop
    // compares with.
    material.Color({2, -1, 0.5f, 1});
    EXPECT_EQ(live->color(), engine::Color(1, 0, 0.5f, 1)) << "colours clamped";

    // Colour opens the shared colour dialog; Cancel changes nothing, OK colours the selection.
    const std::string dialog = "Sticker3DCanvas/ColorDialog";
    // Cancel has to come first: OK changes the colour, and the comparison with the old one would
    // then fail for Cancel.
    for (const char* button : {"Cancel", "OK"}) {
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), "Sticker3DCanvas/ViewSetup/MaterialsPanel/Settings/Colour"));
        ASSERT_TRUE(Showing("ColorDialog"));
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), dialog + "/Box/Choice-1"));
        ASSERT_TRUE(engine::UiDriver::Tap(eng(), dialog + "/Box/" + button));
        EXPECT_FALSE(Showing("ColorDialog"));
        EXPECT_EQ(live->color() == engine::Color(1, 0, 0.5f, 1), std::string(button) == "Cancel") << button;
    }
    EXPECT_EQ(live->color(), engine::Color(0.9f, 0.1f, 0.1f, 1));
}

TEST_F(ViewSetupTest, PathsAreRelativeToTheModelRoot) {
    auto& root = engine::GameObject::Create("pivot-robot");
    // The child's name is also the beginning of the root's name, so a path cut by comparing text
    // instead of walking the parents could go wrong here.
    auto& child = engine::GameObject::Create("pivot-rob", &root.transform());
    auto& leaf = engine::GameObject::Create("Body", &child.transform());
    auto& renderer = leaf.AddComponent<engine::MeshRenderer>();
    renderer.SetSharedMaterial(&engine::AssetStore::Create<engine::Material>("Standard"));
    Sticker3D::StickerMaterial material(renderer, root, nullptr);
    // The root's own name is not part of the path; it begins with the first object below it.
    EXPECT_EQ(material.objectPath(), "pivot-rob/Body");
    EXPECT_EQ(material.GetName(), "Body");
    EXPECT_EQ(material.renderer(), &renderer);
    EXPECT_TRUE(material.SetMaterialSettings(root, nullptr)) << "an absent texture list counts as empty";
    // The same path that works from the root finds nothing from the child, as the child has no
    // "pivot-rob" below itself.
    EXPECT_EQ(Sticker3D::StickerMaterial::FindBelow(child, "pivot-rob/Body"), nullptr) << "resolved under the root";
}

TEST_F(ViewSetupTest, TextureRecordsRoundTripAndBorrowOrOwn) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(3, 2);
    // A single red pixel away from the corner shows whether the picture survives being turned into
    // text and back, position included.
    texture.SetPixel(1, 1, {1, 0, 0, 1});
    texture.Apply();
    engine::Ref<engine::Texture2D> textureRef(&texture);
    {
        // The records live in a block of their own so that they are destroyed before the check
        // that the texture still exists.
        Sticker3D::StickerTexture a(texture, Sticker3D::StickerTexture::Ownership::Borrowed);
        Sticker3D::StickerTexture b(texture, Sticker3D::StickerTexture::Ownership::Borrowed);
        EXPECT_NE(a.id, b.id);
        EXPECT_EQ(a.id.size(), 36u);
        // Filled with the id and the text alone, as a record read from a file would be; Texture()
        // has to decode the picture from that text.
        Sticker3D::StickerTexture back;
        back.id = a.id;
        back.textureBase64 = a.textureBase64;
        ASSERT_NE(back.Texture(), nullptr);
        EXPECT_EQ(back.Texture()->width(), 3);
        EXPECT_EQ(engine::Color32(back.Texture()->GetPixel(1, 1)), engine::Color32(255, 0, 0, 255));
        Sticker3D::StickerTexture broken;
        // Base64 text comes in groups of four characters, so one character less leaves the last
        // group broken.
        broken.textureBase64 = a.textureBase64.substr(0, a.textureBase64.size() - 1);
        EXPECT_EQ(broken.Texture(), nullptr) << "invalid text gives no texture";
    }
    EXPECT_TRUE(textureRef) << "released borrowed records leave the model's texture";

    // Picked files: an image closes the panel; an undecodable file keeps it open.
    fs::create_directories(pick());
    ASSERT_TRUE(engine::files::WriteFileAtomic(pick() / "stripes.png", engine::EncodeToPNG(texture)));
    // The file begins like a PNG and goes on as plain text, so its name and first bytes look right
    // and the decoding is what fails.
    ASSERT_TRUE(engine::files::WriteFileAtomic(pick() / "bad.png", std::string("\x89PNG\r\n\x1a\nnot really")));
    auto& go = engine::GameObject::Create("Textures");
    auto& panel = go.AddComponent<Sticker3D::TexturesPanelController>();
    panel.panel = &engine::GameObject::Create("Panel");
    std::shared_ptr<Sticker3D::StickerTexture> chosen;
    int calls = 0;
    panel.OpenPanel([&](std::shared_ptr<Sticker3D::StickerTexture> t) { chosen = t, ++calls; }, nullptr);
    // The failed file neither calls back nor closes the panel, so the callback given to
    // OpenPanel() is still waiting for the next pick.
    panel.ImageSelectedHandler({(pick() / "bad.png").string()});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(panel.IsOpen());
    panel.ImageSelectedHandler({(pick() / "stripes.png").string()});
    ASSERT_EQ(calls, 1);
    // The chosen record is shared, so its texture can still be read after the panel has closed.
    ASSERT_TRUE(chosen && chosen->Texture());
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_TRUE(panel.uiTextures.empty()) << "the picked image is not listed";
}

}  // namespace
