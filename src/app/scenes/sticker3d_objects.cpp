/*
 * Builds a scene that takes a model from file picking through import settings to turning, scaling
 * and placing it, and wires the pieces together through pointer fields. One root object carries
 * the step machine, the importer and a number of panel controllers, while the canvas holds the
 * cards and button bars, which start hidden. The small helpers make cards and buttons, the larger
 * functions store them in controller fields, and the click handlers call back into the importer or
 * the step machine. Controllers are created before the panels that write into them, and the pivot
 * controller gets its camera only after the transform panels exist.
 */
#include "app/scenes/sticker3d_objects.h"

#include <algorithm>

#include "app/scenes/scene_settings.h"
#include "app/scenes/sticker3d_view_setup_objects.h"
#include "app/scenes/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_filter.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/screen_capture.h"
#include "engine/gfx/shader.h"
#include "engine/gui/canvas.h"
#include "engine/gui/dropdown.h"
#include "engine/gui/font.h"
#include "engine/gui/layout_group.h"
#include "ui/input/global_events.h"
#include "sticker3d/bound_cube_white_ctrl.h"
#include "sticker3d/grid_controller.h"
#include "sticker3d/import_panels.h"
#include "sticker3d/import_settings_panel.h"
#include "sticker3d/model_importing_panel_controller.h"
#include "sticker3d/sticker3d_scene_exit.h"
#include "sticker3d/sticker_preview_controller.h"
#include "sticker3d/stickers_state_controller.h"
#include "sticker3d/transform_controllers.h"
#include "sticker3d/upload_onboarding.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;
using namespace Sticker3D;

namespace {

// A hidden card in the middle of the canvas with its text at the top.
GameObject& Card(const char* name, GameObject& canvas, float height, engine::Text** text, const std::string& preset) {
    // The text box is half the card's height, centred at 0.68, which leaves the bottom for
    // buttons. On a card 520 high it is 260 high and runs from about 224 to 484, while the buttons
    // are centred near 83.
    auto& go = Place(Ui(name, canvas), 0.5f, 0.5f, 960, height);
    style::PanelLook(go);
    auto& label = Place(Ui("Text", go), 0.5f, 0.68f, 880, height * 0.5f).AddComponent<engine::Text>();
    label.SetText(preset);
    label.SetFontSize(style::TextPixels(style::Size::kBody));
    label.color = style::Palette::kText;
    label.alignment = engine::TextAnchor::MiddleCenter;
    // The label takes no pointer hits, so it can't get in the way of controls on the same card.
    label.raycastTarget = false;
    // Callers that never change the wording pass null here; the others get the label back to fill
    // in later.
    if (text) *text = &label;
    go.SetActive(false);
    return go;
}

// Callers use x = 0.28 and 0.72 for a pair. On the 960-wide card these centres are about 269 and
// 691, so two 400-wide buttons end at 469 and start at 491, leaving a gap of about 22.
engine::Button& CardButton(const char* name, GameObject& card, const style::Shows& shows, float x,
                           Tone tone = Tone::Control) {
    return MakeButton(name, card, shows, x, 0.16f, 400, style::Size::kButtonHeight, tone);
}

// A hidden card for a model over a limit, with its two ways on.
template <class Controller>
Controller& LimitPanel(const char* name, GameObject& canvas, StickersStateController& steps, engine::Text** text) {
    // The label starts empty and goes back through `text`, because the two controller types keep
    // it in differently named fields that the template can't set for both. The controller sits on
    // the card itself, so callers use its own game object as the panel to show.
    auto& card = Card(name, canvas, 560, text, "");
    auto& controller = card.AddComponent<Controller>();
    controller.ss = &steps;
    // Held as the base type, so Controller must derive from LimitPanelController and the same two
    // handlers serve both limits. The handlers test the reference first, so a click does nothing
    // once it is empty.
    engine::Ref<LimitPanelController> ref = &controller;
    CardButton("LoadAnother", card, "Load another", 0.28f, Tone::Accent).onClick.Add([ref] {
        if (ref) ref->LoadAnother();
    });
    CardButton("CancelLoad", card, "Cancel", 0.72f).onClick.Add([ref] {
        if (ref) ref->CancelLoad();
    });
    return controller;
}

// Fills the onboarding's list of stages in the order import, then file access. The whole panel
// stays hidden until something else shows it.
void BuildOnboarding(GameObject& canvas, UploadOnboarding& onboarding) {
    auto& panel = Fill(Ui("OnboardingPanel", canvas));
    style::Background(panel, style::Palette::kScreen, 0);
    onboarding.onboardingPanel = &panel;
    auto& first = Fill(Ui("StageImport", panel));
    Label("Title", first, 0.5f, 0.7f, "Make your own 3D sticker", style::Size::kTitle).alignment =
        engine::TextAnchor::MiddleCenter;
    Label("Text", first, 0.5f, 0.6f, "Pick a glTF or GLB model with its files.").alignment =
        engine::TextAnchor::MiddleCenter;
    // The order of these pushes is the order of the list. The first stage is left active inside
    // its hidden panel, so it is the one seen when the panel is shown.
    onboarding.stagePanels.push_back(&first.AddComponent<UploadingOnboardingStage>());
    auto& second = Fill(Ui("StageGallery", panel));
    Label("Text", second, 0.5f, 0.62f, "Allow access to your files to pick a model.").alignment =
        engine::TextAnchor::MiddleCenter;
    auto& settings = second.AddComponent<OnboardingStageSettings>();
    auto& open = MakeButton("OpenSettingB", second, Shows(Icon::Settings, "Open settings"), 0.5f, 0.45f, 560);
    // The settings button starts hidden and is handed over through OpenSettingB, so showing the
    // second stage alone doesn't reveal it.
    open.gameObject().SetActive(false);
    settings.OpenSettingB = &open;
    second.SetActive(false);
    onboarding.stagePanels.push_back(&settings);
    // Next is a child of the panel and not of a stage, so one button stays in place while the
    // stages are switched.
    onboarding.nextButton = &MakeButton("NextButton", panel, "Next", 0.5f, 0.1f, 560, style::Size::kButtonHeight,
                                        Tone::Accent);
    panel.SetActive(false);
}

// Makes the importer's cards and shares some of them with the step machine. Both objects must
// already exist, since their fields are filled here and the click handlers keep references to
// them.
void BuildImportPanels(GameObject& canvas, ModelImportingPanelController& import, StickersStateController& steps) {
    engine::Ref<ModelImportingPanelController> importer = &import;
    auto& own = Card("ImportPanel", canvas, 520, nullptr, "Pick the model file with its buffers and textures.");
    CardButton("PickButton", own, Shows(Icon::Upload, "Pick files"), 0.28f, Tone::Accent).onClick.Add([importer] {
        if (importer) importer->StartClearFilesLoading();
    });
    CardButton("CancelButton", own, "Cancel", 0.72f).onClick.Add([importer] {
        if (importer) importer->ImportCanceled();
    });
    import.panel = &own;

    auto& loading = Card("LoadingPanel", canvas, 320, nullptr, "Loading the model...");
    import.loadingPanel = &loading;
    // The importer and the step machine point to the same loading card, so hiding it through one
    // hides it for the other as well.
    steps.loadingPanel = &loading;

    // This one pointer receives the label of the message card and later those of the two limit
    // cards. Each must be stored in its controller before the next call overwrites the pointer.
    engine::Text* text = nullptr;
    auto& message = Card("MessagePanel", canvas, 620, &text, "");
    auto& oneButton = message.AddComponent<OneButtonPanel>();
    oneButton.oneBtnPanel = &message;
    oneButton.oneBtnPanelText = text;
    // Markup in the message is rendered as styling, so text put here has to be valid as rich text.
    text->richText = true;
    auto& title = Place(Ui("Title", message), 0.5f, 0.86f, 880, 100).AddComponent<engine::Text>();
    title.SetFontSize(style::TextPixels(style::Size::kTitle));
    title.color = style::Palette::kText;
    title.alignment = engine::TextAnchor::MiddleCenter;
    title.raycastTarget = false;
    // Looks for the bold face by name. If no font has that name, the title keeps the text
    // component's default font.
    for (engine::Font* font : engine::Font::CreateDejaVuFonts())
        if (font->name() == "Sans Bold") title.font = font;
    oneButton.oneBtnPanelTitle = &title;
    oneButton.oneBtnPanelBtn = &CardButton("Action", message, "Retry Upload", 0.28f, Tone::Accent);
    oneButton.oneBtnPanelCancelBtn = &CardButton("Cancel", message, "Cancel", 0.72f);
    import.oneButtonPanel = &oneButton;
    // Shared like the loading card: a title, text or button handler set through one owner is what
    // the other one finds.
    steps.oneButtonPanel = &oneButton;

    auto& missed = Place(Ui("MissedFilesPanel", canvas), 0.5f, 0.5f, 960, 1100);
    style::PanelLook(missed);
    Label("Title", missed, 0.5f, 0.92f, "These files are missing:").alignment = engine::TextAnchor::MiddleCenter;
    auto& list = Area("Content", missed, {0.05f, 0.3f}, {0.95f, 0.86f});
    auto& layout = list.AddComponent<engine::VerticalLayoutGroup>();
    // Rows are stretched to the list's width but keep their own height of 90 units. The list runs
    // from 0.3 to 0.86 of an 1100-high panel, so it has 616 units for rows and the spacing between
    // them.
    layout.SetChildControlWidth(true);
    layout.SetChildControlHeight(false);
    layout.SetChildForceExpandHeight(false);
    layout.SetSpacing(Units(style::Size::kSpacing / 2));
    // Makes a hidden row to serve as a template. It hangs under the panel and not under the list,
    // so the layout group doesn't count it among its rows.
    auto row = [&](const char* name, engine::Color color) -> GameObject& {
        auto& go = Place(Ui(name, missed), 0.5f, 0.1f, 860, 90);
        style::Background(go, color);
        auto& t = style::AddText(go, "Text", "", style::Size::kBody, engine::TextAnchor::MiddleLeft,
                                 style::Palette::kText, style::Size::kSpacing);
        t.raycastTarget = false;
        go.SetActive(false);
        return go;
    };
    auto& panel = missed.AddComponent<MissedFilesPanel>();
    panel.missedFilesPanel = &missed;
    panel.missedFilesContent = &list;
    // Errors and warnings differ only in the background colour of their templates.
    panel.missedFilesErrorTemplate = &row("ErrorRow", style::Palette::kDanger);
    panel.missedFilesWarningTemplate = &row("WarningRow", style::Palette::kControl);
    panel.addMoreFiles = &MakeButton("AddFiles", missed, Shows(Icon::Add, "Add files"), 0.28f, 0.1f, 400);
    // Continue and Cancel occupy the same spot to the right of Add files, so one has to be hidden
    // for the other to be usable.
    panel.missedFilesContinueBtn = &MakeButton("Continue", missed, "Continue", 0.72f, 0.1f, 400,
                                               style::Size::kButtonHeight, Tone::Accent);
    panel.missedFilesCancelBtn = &MakeButton("Cancel", missed, "Cancel", 0.72f, 0.1f, 400);
    missed.SetActive(false);
    import.missedFilesPanel = &panel;

    // `text` is filled by this call and must be read before the vertex panel below reuses it.
    auto& size = LimitPanel<SizeController>("SizePanel", canvas, steps, &text);
    size.panel = &size.gameObject();
    size.message = text;
    import.sizeErrorPanel = &size;
    auto& vertex = LimitPanel<VertexController>("VertexPanel", canvas, steps, &text);
    // The same wiring as for the size panel, but this controller names its fields errorPanel and
    // errorMessage, which is why it is done outside the template.
    vertex.errorPanel = &vertex.gameObject();
    vertex.errorMessage = text;
    import.vertexC = &vertex;

    auto& back = Card("BackPanel", canvas, 520, nullptr, "No model was picked.");
    engine::Ref<StickersStateController> stepsRef = &steps;
    CardButton("Retry", back, Shows(Icon::Upload, "Pick again"), 0.28f, Tone::Accent).onClick.Add([stepsRef] {
        if (!stepsRef) return;
        // The card is put away before the pipeline starts again, so it doesn't stay over whatever
        // the pipeline shows next.
        stepsRef->HideGoBackPanel();
        stepsRef->StartUploadingPipeline();
    });
    CardButton("Leave", back, Shows(Icon::Back, "Back"), 0.72f).onClick.Add([stepsRef] {
        if (stepsRef) stepsRef->OpenMainScene();
    });
    steps.backPanel = &back;
}

// The import settings: four switches, the compression choice and the two ways on.
void BuildImportSettings(GameObject& canvas, GameObject& holder) {
    // The card's own label is left empty; the title is a separate label higher up. The controller
    // goes on the holder and not on the card, so hiding the card leaves the controller's object
    // active.
    auto& card = Card("ImportSettingsPanel", canvas, 900, nullptr, "");
    auto& settings = holder.AddComponent<ImportSettingsUIController>();
    settings.panel = &card;
    Label("Title", card, 0.5f, 0.9f, "Import settings", style::Size::kTitle).alignment = engine::TextAnchor::MiddleCenter;
    settings.importAnimation = &MakeToggle("ImportAnimation", card, "Animation", 0.28f, 0.76f, 400);
    settings.loopAnimation = &MakeToggle("LoopAnimation", card, "Loop", 0.72f, 0.76f, 400);
    settings.importMaterials = &MakeToggle("ImportMaterials", card, "Materials", 0.28f, 0.62f, 400);
    settings.importTextures = &MakeToggle("ImportTextures", card, "Textures", 0.72f, 0.62f, 400);
    settings.setDefaultOptionsBtn = &CardButton("Default", card, "Use defaults", 0.28f);
    settings.customOptionsBtn = &CardButton("Custom", card, "Apply", 0.72f, Tone::Accent);
    // Last, so that its open rows lie over the rest of the card.
    auto& choice = Place(Ui("Compression", card), 0.5f, 0.44f, 840, style::Size::kButtonHeight);
    auto& dropdown = choice.AddComponent<engine::Dropdown>();
    // The look creates the caption text, so it has to be applied before captionText is searched
    // for in the children.
    style::ControlLook(choice, "No Compression");
    dropdown.captionText = choice.GetComponentInChildren<engine::Text>(true);
    // Negative anchors put the list below the control: it spans the control's width and reaches
    // three of its heights down from the bottom edge. With items as high as the control, three
    // rows fill it exactly.
    auto& rows = Area("List", choice, {0, -3}, {1, 0});
    style::Background(rows, style::Palette::kPanel, 0);
    rows.SetActive(false);
    dropdown.list = engine::AsRectTransform(rows.transform());
    auto& item = MakeButton("Item", rows, "Option", 0.5f, 0.5f, 840);
    // The item is only a pattern to copy, so it stays hidden itself.
    item.gameObject().SetActive(false);
    dropdown.itemTemplate = &item.gameObject();
    // Converted by hand because the value goes straight into the dropdown. MakeButton takes the
    // unscaled size, since Place does the conversion there.
    dropdown.itemHeight = Units(style::Size::kButtonHeight);
    settings.compression = &dropdown;
}

// A row of step buttons along the bottom of a panel over the preview.
engine::Button& StepButton(const char* name, GameObject& bar, const Shows& shows, float x, Tone tone = Tone::OnPicture) {
    // Five of these fit side by side at x = 0.1, 0.3, 0.5, 0.7 and 0.9. On a canvas 1080 units
    // wide the centres are 216 apart, so buttons 190 wide leave gaps of 26.
    return MakeButton(name, bar, shows, x, 0.5f, 190, 150, tone);
}

GameObject& StepBar(const char* name, GameObject& canvas) {
    // The bar takes the bottom 12% of the canvas. At 1920 units high that is about 230, enough for
    // buttons 150 high with some 40 above and below.
    auto& bar = Area(name, canvas, {0, 0}, {1, 0.12f});
    bar.SetActive(false);
    return bar;
}

// Creates the turn, scale and pivot controllers once and uses them twice: through the combined
// step, which points to all three, and through a bar of their own for each. The controllers go on
// the holder, so they don't depend on which bar is active.
void BuildTransformPanels(GameObject& canvas, GameObject& holder, StickersStateController& steps,
                          GameObject& gizmo) {
    auto& confirm = Card("CancelConfirmation", canvas, 520, nullptr, "Leave without saving the sticker?");
    auto& cancelC = holder.AddComponent<StickerUploadingCancelUIController>();
    cancelC.panel = &confirm;
    cancelC.backButton = &CardButton("Back", confirm, Shows(Icon::Back, "Back"), 0.28f);
    cancelC.confirmButton = &CardButton("Confirm", confirm, "Leave", 0.72f, Tone::Accent);

    auto& orientation = holder.AddComponent<StickerOrientationUIController>();
    auto& scale = holder.AddComponent<StickerScaleUIController>();
    auto& pivot = holder.AddComponent<StickerPivotUIController>();
    scale.boundCube = &gizmo;

    // The combined step: turns, pinch scaling and dragging at once.
    auto& transform = StepBar("TransformPanel", canvas);
    auto& complex = holder.AddComponent<ComplexTransformController>();
    complex.panel = &transform;
    complex.cancelButton = &StepButton("Cancel", transform, Icon::Close, 0.1f);
    // These buttons lie on the combined bar but belong to the orientation controller, which has
    // one button field per axis. They take those fields, so the rotation bar's buttons have to be
    // connected another way.
    orientation.xRotButton = &StepButton("X", transform, Shows(Icon::Rotate, "X"), 0.3f);
    orientation.yRotButton = &StepButton("Y", transform, Shows(Icon::Rotate, "Y"), 0.5f);
    orientation.zRotButton = &StepButton("Z", transform, Shows(Icon::Rotate, "Z"), 0.7f);
    complex.nextButton = &StepButton("Next", transform, Icon::Check, 0.9f, Tone::Accent);
    complex.stickerOrientationController = &orientation;
    complex.stickerScaleController = &scale;
    complex.stickerPivotController = &pivot;
    complex.cancelController = &cancelC;

    // The single-purpose steps.
    auto& rotation = StepBar("RotationPanel", canvas);
    orientation.panel = &rotation;
    orientation.cancelBtn = &StepButton("Cancel", rotation, Icon::Close, 0.1f);
    // Hooked directly to the rotate methods, because the controller's per-axis fields already hold
    // the combined bar's buttons. Assigning these there would replace them.
    StepButton("X", rotation, Shows(Icon::Rotate, "X"), 0.3f).onClick.Add(&orientation,
                                                                         &StickerOrientationUIController::RotateX);
    StepButton("Y", rotation, Shows(Icon::Rotate, "Y"), 0.5f).onClick.Add(&orientation,
                                                                         &StickerOrientationUIController::RotateY);
    StepButton("Z", rotation, Shows(Icon::Rotate, "Z"), 0.7f).onClick.Add(&orientation,
                                                                         &StickerOrientationUIController::RotateZ);
    orientation.saveBtn = &StepButton("Save", rotation, Icon::Check, 0.9f, Tone::Accent);

    auto& scaling = StepBar("ScalePanel", canvas);
    scale.panel = &scaling;
    scale.cancelBtn = &StepButton("Cancel", scaling, Icon::Close, 0.1f);
    scale.backBtn = &StepButton("Back", scaling, Icon::Back, 0.3f);
    auto& hint = Label("Hint", scaling, 0.6f, 0.5f, "Pinch to scale");
    hint.alignment = engine::TextAnchor::MiddleCenter;
    // Label makes its box 800 wide, so it is placed again at 360 to stay clear of its neighbours.
    // On a 1080-wide canvas it runs from 468 to 828, between Back ending at 419 and Save starting
    // at 877.
    Place(hint.gameObject(), 0.6f, 0.5f, 360, style::Size::kBody * 2.2f);
    scale.saveBtn = &StepButton("Save", scaling, Icon::Check, 0.9f, Tone::Accent);

    auto& pivoting = StepBar("PivotPanel", canvas);
    pivot.panel = &pivoting;
    pivot.cancelBtn = &StepButton("Cancel", pivoting, Icon::Close, 0.1f);
    pivot.xySpaceMode = &MakeToggle("Vertical", pivoting, Shows(Icon::ArrowUp, "Up/down"), 0.38f, 0.5f, 220, 150);
    pivot.xzSpaceMode = &MakeToggle("Horizontal", pivoting, Shows(Icon::Move, "Floor"), 0.62f, 0.5f, 220, 150);
    pivot.saveBtn = &StepButton("Save", pivoting, Icon::Check, 0.9f, Tone::Accent);

    // The step machine gets its pointers here. The scene builder reads stickerPivotUIController
    // back from it, so this has to happen before that.
    steps.stickerOrientationUIController = &orientation;
    steps.stickerScaleUIController = &scale;
    steps.stickerPivotUIController = &pivot;
    steps.complexTransformC = &complex;
}

// The white box shown while pinching, with its eight corner markers.
GameObject& BuildGizmo() {
    // The corners are children at plus and minus half a unit, so they mark a cube of side 1 around
    // the gizmo's origin. Moving, turning or scaling the gizmo carries them along, and its scale
    // also applies to the size of the markers.
    auto& gizmo = GameObject::Create("BoundCube");
    auto& white = gizmo.AddComponent<boundCubeWhiteCtrl>();
    auto* shader = engine::Shader::Find("Unlit/Color");
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f}) {
                auto& corner = GameObject::Create("Corner", &gizmo.transform());
                corner.transform().SetLocalPosition({x, y, z});
                corner.transform().SetLocalScale({0.04f, 0.04f, 0.04f});
                corner.AddComponent<engine::MeshFilter>().sharedMesh = &engine::Primitives::Cube();
                auto& renderer = corner.AddComponent<engine::MeshRenderer>();
                // Without the shader the corner still gets its mesh and its place in the list, but
                // no material is assigned.
                if (shader) {
                    auto& material = engine::AssetStore::Create<engine::Material>(shader);
                    material.SetColor("_Color", {1, 1, 1, 1});
                    renderer.sharedMaterials = {&material};
                }
                // The list order follows the loops, with z changing fastest and x slowest. The
                // corner (0.5, -0.5, 0.5) therefore has index 4 + 0 + 1 = 5.
                white.cornerMarkers.push_back(&corner.transform());
            }
    gizmo.SetActive(false);
    return gizmo;
}

}  // namespace

// The controllers come first, then the camera with its grid, then the canvas, because each later
// part stores pointers to the earlier ones.
GameObject& BuildSticker3DObjects() {
    auto& controller = GameObject::Create("Sticker3DController");
    controller.AddComponent<GlobalEvents>();
    auto& steps = controller.AddComponent<StickersStateController>();
    auto& import = controller.AddComponent<ModelImportingPanelController>();
    import.maxSize = 10;
    steps.modelImportingPanelController = &import;
    steps.currSceneName = "sticker3d";

    auto& parent = GameObject::Create("PreviewCameraParent");
    auto& cameraGo = GameObject::Create("PreviewCamera", &parent.transform());
    // The camera hangs under a parent at the origin, 2 units back and 0.3 up. Turning the parent
    // swings the camera around that point at a constant distance of about 2.02.
    cameraGo.transform().SetLocalPosition({0, 0.3f, -2});
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = style::Palette::kScreen;
    camera.nearClipPlane = 0.01f;
    // The screen it draws, as the camera scene's cameras do.
    const float scale = SceneSettings::Current().screenTextureScale;
    // The texture is the screen's size times the scale, cut down to whole pixels and kept at 2 or
    // more per side. A 1080 by 1920 screen at 0.5 gives 540 by 960.
    auto& screen = engine::AssetStore::Create<engine::RenderTexture>(
        std::max(2, static_cast<int>(engine::Screen::width() * scale)),
        std::max(2, static_cast<int>(engine::Screen::height() * scale)), 24);
    screen.SetName("ScreenTexture");
    screen.Create();
    // The camera draws into this texture and not straight to the display, so captures have to be
    // told to take their picture from it.
    engine::ScreenCapture::SetScreenSource(&screen);
    camera.targetTexture = &screen;
    auto& grid = cameraGo.AddComponent<GridController>();
    grid.gridHeight = 0;  // a floor at the model's lowest point
    grid.camera = &camera;
    auto& preview = cameraGo.AddComponent<StickerPreviewController>();
    preview.camera = &camera;
    preview.cameraParent = &parent.transform();
    preview.grid = &grid;
    steps.stickerPreviewController = &preview;
    steps.gridController = &grid;
    auto& light = GameObject::Create("Light");
    light.transform().SetEulerAngles({50, -30, 0});
    light.AddComponent<engine::Light>();

    auto& canvasGo = engine::CreateUIObject("Sticker3DCanvas");
    canvasGo.AddComponent<engine::Canvas>();
    auto& onboarding = canvasGo.AddComponent<UploadOnboarding>();
    // The panels become children of the canvas in call order, and later children lie over earlier
    // ones. Reordering these calls would change what covers what.
    BuildOnboarding(canvasGo, onboarding);
    steps.onboardingController = &onboarding;
    BuildImportPanels(canvasGo, import, steps);
    BuildImportSettings(canvasGo, controller);
    // The gizmo is made as a scene object of its own, outside the canvas, and reaches the scale
    // controller through this call.
    BuildTransformPanels(canvasGo, controller, steps, BuildGizmo());
    // This must follow BuildTransformPanels, which sets the pivot controller; before that call
    // there is nothing valid to dereference.
    steps.stickerPivotUIController->cameraTr = &cameraGo.transform();  // drags follow the preview camera
    BuildSticker3DViewSetup(canvasGo, controller, steps, camera, grid);

    // The way out, above every panel.
    auto& exit = controller.AddComponent<Sticker3DSceneExit>();
    // Top left, as y counts from the bottom. On a 1080 by 1920 layout the button spans about 22 to
    // 150 across and 1779 to 1907 up. Panels added to this canvas after it would cover it.
    exit.backButton = &MakeButton("Back", canvasGo, Shows(Icon::Back), 0.08f, 0.96f, 128, 128, Tone::OnPicture);
    return canvasGo;
}

}  // namespace app::scenes
