#include "app/scenes/maskbuilder_objects.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/color_dialog_objects.h"
#include "app/scenes/mask_object_layer_objects.h"
#include "app/scenes/save_form_objects.h"
#include "app/scenes/ui_build.h"
#include "backend/account/account_controll.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "backend/maskbuilder/mask_builder_requests.h"
#include "backend/search/search_request_controller.h"
#include "engine/core/application.h"
#include "engine/gui/canvas.h"
#include "engine/gui/content_size_fitter.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/text.h"
#include "engine/paint/hit_connector.h"
#include "engine/paint/hit_screen.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/decal_hit_screen.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/head/head_template.h"
#include "maskbuilder/host/mask_builder_controller.h"
#include "maskbuilder/host/mask_builder_ui_controller.h"
#include "maskbuilder/modes/tab_bar.h"
#include "maskbuilder/stamps/mask_texture_loader.h"
#include "maskbuilder/stamps/stamp_controller.h"
#include "maskbuilder/stamps/stamp_panel_controller.h"
#include "maskbuilder/stamps/stamp_tile.h"
#include "maskbuilder/stamps/stamp_mode_button.h"
#include "maskbuilder/stamps/stamps_mode_controller.h"
#include "maskbuilder/ui/color_picker.h"
#include "maskbuilder/stickers/sticker_tile.h"
#include "maskbuilder/stickers/stickers_panel_controller.h"
#include "ui/grids/cell_size_calculator.h"
#include "ui/input/custom_input_field.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "shell/modes/mode_controller.h"
#include "shell/startup/cameras_controller.h"
#include "ui/tips/undo_tip.h"

namespace app::scenes {
namespace {
using engine::GameObject;
using MaskBuilder::kMaskBuilderLayer;
using MaskBuilder::kMBAnchorsLayer;
using MaskBuilder::kMBHandlesLayer;

// One painter on its own object, hit by the finger through the builder's camera.
template <class P>
P& Painter(const char* name, GameObject& parent, engine::Camera& camera) {
    auto& go = GameObject::Create(name, &parent.transform());
    auto& painter = go.AddComponent<P>();
    go.AddComponent<engine::HitConnector>();
    auto& screen = go.AddComponent<engine::HitScreen>();
    screen.camera = &camera;
    screen.layerMask = 1 << kMaskBuilderLayer;
    go.SetActive(false);
    return painter;
}

// A button showing its caption.
engine::Button& Captioned(const char* name, GameObject& parent, float x, float y, float width, float height,
                          const char* caption) {
    return ui::MakeButton(name, parent, caption, x, y, width, height);
}

// The stamp panel: done and cancel at the top, the sliding part with the kind buttons (the colour
// kinds with a swatch each) above the tabs and the tattoo list (hidden until the tattoo kind is chosen) over the middle.
MasksBuilder::StampPanelController& StampPanel(GameObject& canvas, GameObject& templates,
                                               std::vector<MasksBuilder::StampModeButton*>& stampSwatches) {
    auto& panel = ui::Panel("StampPanel", canvas);
    auto& controller = panel.AddComponent<MasksBuilder::StampPanelController>();
    controller.doneButton = &Captioned("Done", panel, 0.86f, 0.95f, 260, 120, "Done");
    // The kind buttons just above the tabs.
    auto& kinds = ui::Area("Kinds", panel, {0, 0.26f}, {1, 0.32f});
    auto& modes = panel.AddComponent<MasksBuilder::StampsModeController>();
    modes.buttonPanel = &kinds;
    const std::pair<const char*, const char*> kindButtons[] = {
        {"Lips", "Lips"}, {"Eyelid", "Shadow"}, {"Eyelash", "Liner"}, {"Tattoo", "Tattoo"}};
    engine::Ref<MasksBuilder::DrawButtonController>* slots[] = {&modes.lips, &modes.eShadows, &modes.eyeLine, &modes.stamps};
    for (size_t i = 0; i < 4; ++i) {
        const float slot = 0.125f + 0.25f * static_cast<float>(i);
        // The colour kinds carry a swatch beside the button.
        const bool swatch = i < 3;
        auto& button = Captioned(kindButtons[i].first, kinds, swatch ? slot - 0.03f : slot, 0.5f, swatch ? 180 : 240, 110,
                                 kindButtons[i].second);
        if (swatch) {
            const std::string name = std::string(kindButtons[i].first) + "Colour";
            auto& colour = ui::Place(ui::Ui(name.c_str(), kinds), slot + 0.088f, 0.5f, 64, 64).AddComponent<engine::Button>();
            colour.gameObject().AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 1};
            colour.targetGraphic = colour.gameObject().GetComponent<engine::Image>();
            auto& mode = button.gameObject().AddComponent<MasksBuilder::StampModeButton>();
            mode.stampType = static_cast<MasksBuilder::StampType>(i);
            mode.colorButton = &colour;
            mode.modeButtonImage = button.gameObject().GetComponent<engine::Image>();
            stampSwatches.push_back(&mode);
        }
        auto& look = button.gameObject().AddComponent<MasksBuilder::DrawButtonController>();
        look.button = &button;
        look.image = button.gameObject().GetComponent<engine::Image>();
        look.inactiveColor = look.image ? look.image->color : engine::Color(1, 1, 1, 1);
        *slots[i] = &look;
    }
    // The sliding sheet of the tattoo list starts below the screen and rises to 0.08-0.685 of it.
    auto& slider = ui::Area("Sheet", panel, {0, -0.605f}, {1, 0});
    controller.panels = engine::AsRectTransform(slider.transform());
    auto& holder = ui::Area("Tattoos", slider, {0.04f, 0.42f}, {0.96f, 0.66f});
    ui::style::Background(holder, ui::style::Palette::kToast);
    auto& view = ui::Fill(ui::Ui("List", holder));
    view.AddComponent<engine::RectMask2D>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.vertical = false;
    auto& row = ui::Fill(ui::Ui("Content", view));
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.SetSpacing(ui::Units(20));
    layout.SetChildAlignment(engine::TextAnchor::MiddleLeft);
    scroll.content = engine::AsRectTransform(row.transform());
    holder.SetActive(false);
    controller.scrollView = &scroll;
    controller.stampsPanelHolder = &holder;
    controller.stickersParent = &row.transform();

    auto& tile = ui::Place(ui::Ui("StampTile", templates), 0.5f, 0.5f, 200, 200);
    auto& tileLook = tile.AddComponent<MasksBuilder::StampUIPrefab>();
    tile.AddComponent<engine::Image>().color = engine::Color{0.3f, 0.3f, 0.34f, 1};
    tileLook.button = &tile.AddComponent<engine::Button>();
    tileLook.image = &ui::Place(ui::Ui("Picture", tile), 0.5f, 0.5f, 170, 170).AddComponent<engine::Image>();
    tileLook.image->raycastTarget = false;
    controller.stampUIPrefab = &tile;

    controller.stampsLip.texturePath = "lips.png";
    controller.stampsEyelid.texturePath = "eyelid.png";
    controller.stampsEyelash.texturePath = "eyelash.png";
    return controller;
}

// The sticker search: the query and a close button at the top, the tiles in three columns below;
// below the screen until shown.
MasksBuilder::StickersPanelController& StickersPanel(GameObject& canvas, GameObject& templates) {
    using Panel = MasksBuilder::StickersPanelController;
    auto& panel = ui::Area("StickersPanel", canvas, {0, -0.9f}, {1, 0.08f});
    panel.SetActive(false);
    ui::style::Background(panel, ui::style::Palette::kPanel);
    auto& controller = panel.AddComponent<Panel>();
    controller.panels = engine::AsRectTransform(panel.transform());

    auto& searchArea = ui::Area("Search", panel, {0.04f, 0.87f}, {0.8f, 0.97f});
    ui::style::Background(searchArea, ui::style::Palette::kControl);
    auto& field = searchArea.AddComponent<CustomInputField>();
    auto& label = ui::Area("Text", searchArea, {0.04f, 0}, {0.96f, 1}).AddComponent<engine::Text>();
    label.SetFontSize(ui::style::TextPixels(ui::style::Size::kBody));
    label.alignment = engine::TextAnchor::MiddleLeft;
    label.color = ui::style::Palette::kText;
    label.raycastTarget = false;
    field.textComponent = &label;
    auto& hint = ui::style::AddText(searchArea, "Placeholder", "Search stickers", ui::style::Size::kBody,
                                    engine::TextAnchor::MiddleLeft, ui::style::Palette::kTextDim);
    engine::AsRectTransform(hint.transform())->SetAnchorMin({0.04f, 0});
    field.placeholder = &hint;
    controller.searchInputField = &field;
    controller.closePanelButton = &ui::IconButton("Close", panel, ui::Icon::Close, 0.9f, 0.92f, 130, ui::Tone::Control);

    // Twelve tiles are taller than the list, so its end is reached by scrolling.
    auto& grid = ui::Area("Grid", panel, {0.03f, 0.03f}, {0.97f, 0.84f});
    grid.AddComponent<engine::RectMask2D>();
    auto& scroll = grid.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    scroll.inertia = false;  // the list stops where the finger leaves it
    auto& content = engine::CreateUIObject("Content", &grid.transform());
    auto& contentRect = *engine::AsRectTransform(content.transform());
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 0});
    auto& layout = content.AddComponent<engine::GridLayoutGroup>();
    layout.SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    layout.SetConstraintCount(3);
    layout.SetSpacing({ui::Units(12), ui::Units(12)});
    content.AddComponent<CellSizeCalculator>();
    content.AddComponent<engine::ContentSizeFitter>().SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    scroll.content = &contentRect;
    controller.scrollView = &scroll;
    controller.stickersParent = &content.transform();

    auto& tile = ui::Place(ui::Ui("StickerTile", templates), 0.5f, 0.5f, 300, 300);
    tile.AddComponent<engine::Image>().color = engine::Color{0.3f, 0.3f, 0.34f, 1};
    auto& tileLook = tile.AddComponent<MasksBuilder::StickerUI>();
    tileLook.button = &tile.AddComponent<engine::Button>();
    tileLook.image = &ui::Area("Picture", tile, {0.06f, 0.06f}, {0.94f, 0.94f}).AddComponent<engine::Image>();
    tileLook.image->raycastTarget = false;
    tileLook.image->color = engine::Color{1, 1, 1, 0};
    auto& loader = ui::Place(ui::Ui("Loader", tile), 0.5f, 0.5f, 90, 90);
    loader.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.35f};
    loader.GetComponent<engine::Image>()->raycastTarget = false;
    loader.SetActive(false);
    tileLook.loader = &loader;
    controller.stickerUIPrefab = &tile;
    return controller;
}

const std::vector<engine::Color>& kSampleColors = SampleColors();
}  // namespace

void BuildMaskBuilderObjects(ModeController& modes, CamerasController& cameras,
                             FaceTracker::FaceMaskInstantiateController* masks, ErrorMessageController* errors) {
    engine::Camera& camera = *cameras.maskBuilderCam;
    camera.cullingMask = (1 << kMaskBuilderLayer) | (1 << kMBAnchorsLayer) | (1 << kMBHandlesLayer);
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = engine::Color{0.23f, 0.24f, 0.27f, 1};
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 20;
    camera.depth = 0.5f;
    camera.targetTexture = cameras.objectsCamera->targetTexture;
    camera.transform().SetPosition({0, 0, -MaskBuilder::MaskBuilderCameraController::kFrontDistance});

    auto& templates = GameObject::Create("MaskBuilderTemplates");
    GameObject& headTemplate = MaskBuilder::BuildHeadTemplate();
    headTemplate.transform().SetParent(&templates.transform());

    // The builder's scene objects, shown by the hub while the builder is open.
    auto& root = GameObject::Create("MaskBuilder");
    root.SetActive(false);
    auto& headParent = GameObject::Create("HeadParent", &root.transform());
    auto& pivot = GameObject::Create("CameraPivot", &root.transform());
    auto& controllers = GameObject::Create("Controllers", &root.transform());
    auto& cameraController = controllers.AddComponent<MaskBuilder::MaskBuilderCameraController>();
    cameraController.mbCamera = &camera;
    auto& document = controllers.AddComponent<MaskBuilder::MaskBuilderInstanceController>();
    auto& drawing = controllers.AddComponent<MaskBuilder::DrawingController>();
    drawing.drawingMaskPrefab = &headTemplate;
    drawing.drawingMaskParent = &headParent.transform();
    drawing.mbCamera = &camera;
    auto& painters = GameObject::Create("Painters", &root.transform());
    drawing.paintLine = &Painter<engine::PaintSphere>("PaintLine", painters, camera);
    auto& erase = Painter<engine::PaintSphere>("PaintClear", painters, camera);
    erase.blendMode = engine::paint::BlendMode::Erase;
    drawing.paintClear = &erase;
    drawing.paintTexture = &Painter<engine::PaintSphere>("PaintTexture", painters, camera);
    drawing.paintFill = &Painter<engine::PaintFill>("PaintFill", painters, camera);
    drawing.paintSoften = &Painter<engine::PaintSphereBlur>("PaintSoften", painters, camera);
    for (auto* sphere : {drawing.paintLine.get(), drawing.paintClear.get(), drawing.paintTexture.get()}) sphere->hardness = 0.7f;
    // The stamp painter is called directly, never by touches.
    auto& stampObject = GameObject::Create("PaintStamp", &painters.transform());
    stampObject.AddComponent<engine::PaintFill>();
    drawing.paintStamp = &stampObject.AddComponent<MaskBuilder::StampController>();
    stampObject.SetActive(false);
    // The decal painter takes the hits of its own cursor, which only the head's surface stops.
    auto& decalObject = GameObject::Create("PaintDecal", &painters.transform());
    drawing.paintDecal = &decalObject.AddComponent<engine::PaintDecal>();
    auto& decalScreen = decalObject.AddComponent<MaskBuilder::DecalHitScreen>();
    decalScreen.Camera = &camera;
    decalScreen.Layers = 1 << kMaskBuilderLayer;
    // A one-inch drag moves the cursor one inch at 60 frames a second.
    decalScreen.MovingSpeed = 60 * engine::Screen::dpi();
    decalObject.SetActive(false);
    drawing.maskBuilderCameraController = &cameraController;
    auto& host = controllers.AddComponent<MaskBuilder::MaskBuilderController>();
    host.drawingController = &drawing;
    host.modeController = &modes;
    host.maskBuilderInstance = &document;
    host.maskBuilderCameraController = &cameraController;
    (void)pivot;

    // Builder-only: the hub switches it with the builder at every mode change.
    auto& faceMasks = GameObject::Create("MaskBuilderFaceMasks");
    faceMasks.SetActive(false);

    // The canvas, under the library, sign-in and error screens.
    auto& canvasObject = engine::CreateUIObject("MaskBuilderCanvas");
    auto& canvas = canvasObject.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 11;
    canvas.insideSafeArea = true;
    // The whole screen is interface: a stroke counts as over the interface with one more element.
    ui::Fill(ui::Ui("Backdrop", canvasObject)).AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0};
    auto& main = ui::Fill(ui::Ui("Main", canvasObject));
    auto& close = Captioned("Close", main, 0.1f, 0.95f, 140, 120, "X");
    auto& preview = Captioned("Preview", main, 0.86f, 0.95f, 260, 120, "Preview");
    auto& skin = Captioned("Skin", main, 0.88f, 0.6f, 190, 140, "Skin");
    auto& saveMask = Captioned("Save", main, 0.6f, 0.95f, 220, 120, "Save");
    auto& tabs = ui::Area("TabBar", canvasObject, {0, 0.08f}, {1, 0.25f});
    auto& tabBar = tabs.AddComponent<MasksBuilder::TabBar>();
    const std::pair<const char*, MasksBuilder::BuilderMode> tabModes[] = {
        {"Stickers", MasksBuilder::BuilderMode::Stickers}, {"Drawing", MasksBuilder::BuilderMode::Drawing},
        {"Stamp", MasksBuilder::BuilderMode::Stamp}, {"Upload", MasksBuilder::BuilderMode::UploadTexture}};
    for (size_t i = 0; i < std::size(tabModes); ++i) {
        auto& button = Captioned(tabModes[i].first, tabs, 0.125f + 0.25f * static_cast<float>(i), 0.5f, 240, 160, tabModes[i].first);
        auto& tab = button.gameObject().AddComponent<MasksBuilder::ModeButton>();
        tab.mode = tabModes[i].second;
        tab.button = &button;
        tab.title = button.gameObject().GetComponentInChildren<engine::Text>();
        if (tab.title) tab.inactiveColor = tab.title->color;
        tabBar.modeButtons.emplace_back(&tab);
    }
    // The texture-upload panel only slides in, under the tabs.
    auto& uploadPanel = ui::Panel("UploadPanel", canvasObject);
    uploadPanel.transform().SetSiblingIndex(tabs.transform().GetSiblingIndex());
    auto& upload = uploadPanel.AddComponent<MasksBuilder::UploadTexturePanel>();
    auto& uploadSheet = ui::Area("Sheet", uploadPanel, {0, -0.31f}, {1, 0});
    ui::style::Background(uploadSheet, ui::style::Palette::kToast);
    ui::Label("Title", uploadSheet, 0.5f, 0.75f, "Upload a picture");
    upload.panels = engine::AsRectTransform(uploadSheet.transform());
    auto& drawingPanel = ui::Panel("DrawingPanel", canvasObject);
    auto& done = Captioned("Done", drawingPanel, 0.86f, 0.95f, 260, 120, "Done");
    auto& cancel = Captioned("Cancel", drawingPanel, 0.14f, 0.95f, 260, 120, "Cancel");
    auto& toolRow = ui::Area("Tools", drawingPanel, {0.02f, 0.3f}, {0.2f, 0.7f});
    std::vector<engine::Ref<engine::Button>> toolButtons;
    const char* toolNames[] = {"Draw", "Erase", "Fill", "Soften"};
    for (int i = 0; i < 4; ++i)
        toolButtons.emplace_back(&Captioned(toolNames[i], toolRow, 0.5f, 0.875f - 0.25f * static_cast<float>(i), 180, 110, toolNames[i]));
    auto& uiTemplates = ui::Ui("Templates", canvasObject);
    uiTemplates.SetActive(false);
    std::vector<MasksBuilder::StampModeButton*> stampSwatches;
    auto& stamps = StampPanel(canvasObject, uiTemplates, stampSwatches);
    auto& stampCancel = Captioned("Cancel", stamps.gameObject(), 0.14f, 0.95f, 260, 120, "Cancel");
    auto& stickers = StickersPanel(canvasObject, uiTemplates);
    // Outside the panel: they stay while the panel hides for the placing.
    auto& stickersDone = Captioned("StickersDone", canvasObject, 0.86f, 0.95f, 260, 120, "Done");
    stickersDone.gameObject().SetActive(false);
    auto& stickersCancel = Captioned("StickersCancel", canvasObject, 0.14f, 0.95f, 260, 120, "Cancel");
    stickersCancel.gameObject().SetActive(false);
    stickers.doneButton = &stickersDone;
    stickers.drawingC = &drawing;
    stickers.searchRequestController = &controllers.AddComponent<Backend::SearchRequestController>();
    auto& colorPanel = ui::Area("ColorPanel", canvasObject, {0, 0.02f}, {1, 0.1f});
    colorPanel.SetActive(false);
    std::vector<engine::Ref<engine::Button>> samples;
    for (size_t i = 0; i < kSampleColors.size(); ++i) {
        const std::string name = "Sample-" + std::to_string(i);
        // A swatch: the colour is what it shows.
        auto& sample = ui::Place(ui::Ui(name.c_str(), colorPanel), (static_cast<float>(i) + 0.5f) / static_cast<float>(kSampleColors.size()), 0.5f, 110, 110)
                           .AddComponent<engine::Button>();
        sample.gameObject().AddComponent<engine::Image>().color = kSampleColors[i];
        sample.targetGraphic = sample.gameObject().GetComponent<engine::Image>();
        samples.emplace_back(&sample);
    }
    auto& undoRedo = ui::Area("UndoRedo", canvasObject, {0.7f, 0.8f}, {1, 0.88f});
    undoRedo.SetActive(false);
    auto& undo = ui::MakeButton("Undo", undoRedo, ui::Icon::Undo, 0.3f, 0.5f, 130, 120);
    auto& redo = ui::MakeButton("Redo", undoRedo, ui::Icon::Redo, 0.75f, 0.5f, 130, 120);
    auto& quitPanel = ui::Panel("QuitPanel", canvasObject);
    quitPanel.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.6f};
    ui::Label("Question", quitPanel, 0.5f, 0.6f, "Quit without saving?");
    auto& quit = Captioned("Quit", quitPanel, 0.3f, 0.45f, 300, 120, "Quit");
    auto& stay = Captioned("Stay", quitPanel, 0.7f, 0.45f, 300, 120, "Stay");
    auto& previewPanel = ui::Panel("PreviewPanel", canvasObject);
    auto& exit = Captioned("Exit", previewPanel, 0.12f, 0.95f, 200, 120, "Back");
    auto& colourDialog = BuildColorDialog(canvasObject);
    for (auto* swatch : stampSwatches) swatch->colorPicker = &colourDialog;
    auto& saveForm = BuildSaveForm(canvasObject);
    canvasObject.SetActive(false);

    auto& flow = controllers.AddComponent<MaskBuilder::newMaskBuilderController>();
    flow.mainPanel = &main;
    flow.tabBar = &tabs;
    flow.drawingPanel = &drawingPanel;
    flow.colorPanel = &colorPanel;
    flow.undoRedo = &undoRedo;
    flow.previewPanel = &previewPanel;
    flow.previewMaskBtn = &preview;
    flow.skinButton = &skin;
    auto& modeController = controllers.AddComponent<MasksBuilder::BuilderModeController>();
    modeController.tabBar = &tabBar;
    auto& activator = controllers.AddComponent<MasksBuilder::PanelsActivatorController>();
    activator.builderModeController = &modeController;
    activator.drawPanel = &drawingPanel;
    activator.uploadTexturePanel = &upload;
    activator.stampsPanel = &stamps;
    activator.stickersPanel = &stickers;
    stickers.newMBC = &flow;
    flow.stickersCancelButton = &stickersCancel;
    activator.newMaskBuilderC = &flow;
    flow.tabBarC = &tabBar;
    flow.panelsActivator = &activator;
    flow.stampPanel = &stamps;
    flow.stampCancelButton = &stampCancel;
    stamps.newMBC = &flow;
    stamps.stampController = drawing.paintStamp;
    auto& loader = controllers.AddComponent<MasksBuilder::MaskTextureLoader>();
    loader.spc = &stamps;
    flow.doneButton = &done;
    flow.cancelButton = &cancel;
    auto& undoRedoC = controllers.AddComponent<MaskBuilder::UndoRedoController>();
    for (auto [button, slot] : {std::pair{&undo, &undoRedoC.undoBtn}, std::pair{&redo, &undoRedoC.redoBtn}}) {
        auto& look = button->gameObject().AddComponent<MaskBuilder::UndoRedoBtn>();
        look._button = button;
        look._image = button->gameObject().GetComponent<engine::Image>();
        *slot = &look;
    }
    // Active in the control's own tone, so its caption stays readable.
    if (auto* look = undo.gameObject().GetComponent<engine::Image>()) undoRedoC.activeColor = look->color;
    undoRedoC.inactiveColor = engine::Color{0.55f, 0.55f, 0.58f, 1};
    auto& hint = ui::Ui("UndoTip", undoRedo);
    auto& tip = hint.AddComponent<UndoTip>();
    auto& tipText = ui::Label("Tips", hint, 0.5f, -0.6f, "Tap to undo");
    tipText.alignment = engine::TextAnchor::MiddleCenter;
    tip.Tips = &tipText.gameObject();
    tipText.gameObject().SetActive(false);
    undoRedoC.uTip = &tip;
    flow.UndoRedoC = &undoRedoC;
    drawing.undoRedo = &undoRedoC;
    stickers.undoRedoC = &undoRedoC;
    flow.exitPreviewBtn = &exit;
    flow.samples = samples;
    flow.toolButtons = toolButtons;
    flow.sampleColors = kSampleColors;
    flow.drawingC = &drawing;
    flow.host = &host;
    flow.maskBuilderInstance = &document;
    flow.modes = &modes;
    flow.masks = masks;
    flow.errors = errors;
    flow.builderCamera = &camera.gameObject();
    flow.headParent = &headParent;
    flow.saveMaskBtn = &saveMask;
    flow.savePanel = &saveForm;

    // On an object that stays active: shows the canvas at the opening, hides it at the close.
    auto& uiObject = GameObject::Create("MaskBuilderUI");
    auto& uiController = uiObject.AddComponent<MaskBuilder::MaskBuilderUIContoller>();
    uiController.maskBuilderPanel = &canvasObject;
    uiController.closeBtn = &close;
    uiController.quitBtn = &quit;
    uiController.stayBtn = &stay;
    uiController.QuitPanel = &quitPanel;

    BuildMaskObjectLayer({&controllers, &canvasObject, &main, &tabs, &camera, &document, &drawing, &flow});

    modes.maskBuilderObj = &root;
    modes.maskBuilderCamera = &camera.gameObject();
    modes.FaceMasksObj = &faceMasks;
    modes.maskBuilderItem = &canvasObject;
    engine::Ref<MaskBuilder::MaskBuilderController> opener(&host);
    modes.editors.openNewMask = [opener] {
        if (opener) opener->OpenMaskBuilder();
    };
}

void WireMaskBuilderAccount(Backend::AccountControll& account) {
    auto* flow = GameObject::FindObjectOfType<MaskBuilder::newMaskBuilderController>(true);
    if (!flow) return;
    flow->accountC = &account;
    flow->signInSwitch = account.siSwitch;
    if (flow->savePanel) WireSaveFormAccount(*flow->savePanel, account);
}

}  // namespace app::scenes
