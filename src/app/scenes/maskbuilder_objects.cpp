/*
 * Prepares the mask builder early but creates its objects at the first opening.
 * BuildMaskBuilderObjects sets up the camera with its orbit pivot and stores an opener in the hub;
 * when the opener finds no builder it calls BuildMaskBuilder, switches the new objects on and then
 * opens it. BuildMaskBuilder makes painters, canvas, panels and controllers and joins them by
 * pointers, so an object has to exist before the line that hands it on. The flow, drawing and
 * sticker parts share one undo controller. WireMaskBuilderAccount adds the account to a finished
 * builder.
 */
#include "app/scenes/maskbuilder_objects.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/scenes/color_dialog_objects.h"
#include "app/scenes/colour_panel_objects.h"
#include "ui/colours/color_picker_controller.h"
#include "app/scenes/mask_object_layer_objects.h"
#include "app/scenes/save_form_objects.h"
#include "app/scenes/ui_build.h"
#include "account/account_controll.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/resources.h"
#include "engine/gfx/texture2d.h"
#include "backend/maskbuilder/mask_builder_requests.h"
#include "backend/search/search_request_controller.h"
#include "engine/core/application.h"
#include "engine/gui/canvas.h"
#include "engine/gui/content_size_fitter.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/layout_element.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/slider.h"
#include "ui/colours/dragable_handler.h"
#include "engine/gui/text.h"
#include "engine/paint/hit_connector.h"
#include "engine/paint/hit_screen.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "maskbuilder/anchors/anchor_visualizers.h"
#include "maskbuilder/camera/mask_builder_camera_controller.h"
#include "maskbuilder/camera/view_mode_selector.h"
#include "maskbuilder/drawing/brush_preview.h"
#include "maskbuilder/objects/model_move_tip.h"
#include "maskbuilder/document/mask_builder_instance.h"
#include "maskbuilder/drawing/decal_hit_screen.h"
#include "maskbuilder/drawing/drawing_controller.h"
#include "maskbuilder/flow/new_mask_builder_controller.h"
#include "maskbuilder/head/draw_view_changer.h"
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
#include "maskbuilder/ui/layer_editor_bar.h"
#include "maskbuilder/ui/layer_list.h"
#include "maskbuilder/ui/timed_tips.h"
#include "maskbuilder/stickers/sticker_tile.h"
#include "maskbuilder/stickers/stickers_panel_controller.h"
#include "ui/grids/cell_size_calculator.h"
#include "ui/style/icons.h"
#include "ui/style/shapes.h"
#include "ui/input/custom_input_field.h"
#include "maskbuilder/undo/undo_redo_controller.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/picking_controller.h"
#include "shell/startup/cameras_controller.h"
#include "sticker3d/grid_controller.h"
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
    // A mask with the single bit of the builder's layer, so touches pass by the anchors and the
    // handles, which have layers of their own.
    screen.layerMask = 1 << kMaskBuilderLayer;
    // Its own switch keeps the painter off when the parent objects are shown. Otherwise the five
    // painters made this way would all answer the same stroke.
    go.SetActive(false);
    return painter;
}

// A button showing its caption.
engine::Button& Captioned(const char* name, GameObject& parent, float x, float y, float width, float height,
                          const char* caption) {
    return ui::MakeButton(name, parent, caption, x, y, width, height);
}

// The stamp panel: the sliding part with the kind buttons (the colour
// kinds with a swatch each) above the tabs and the tattoo list (hidden until the tattoo kind is chosen) over the middle.
MasksBuilder::StampPanelController& StampPanel(GameObject& canvas, GameObject& templates,
                                               std::vector<MasksBuilder::StampModeButton*>& stampSwatches) {
    auto& panel = ui::Panel("StampPanel", canvas);
    auto& controller = panel.AddComponent<MasksBuilder::StampPanelController>();
    // The kind buttons just above the tabs.
    auto& kinds = ui::Area("Kinds", panel, {0, 0.26f}, {1, 0.32f});
    auto& modes = panel.AddComponent<MasksBuilder::StampsModeController>();
    modes.buttonPanel = &kinds;
    // The first three row numbers are cast to StampType below, so the order of these rows has to
    // match that enum.
    const std::pair<const char*, const char*> kindButtons[] = {
        {"Lips", "Lips"}, {"Eyelid", "Shadow"}, {"Eyelash", "Liner"}, {"Tattoo", "Tattoo"}};
    // Filled by the same index as the table above: row 1, Eyelid, goes to eShadows and row 2,
    // Eyelash, to eyeLine. Reorder both together.
    engine::Ref<MasksBuilder::DrawButtonController>* slots[] = {&modes.lips, &modes.eShadows, &modes.eyeLine, &modes.stamps};
    for (size_t i = 0; i < 4; ++i) {
        const float slot = 0.125f + 0.25f * static_cast<float>(i);
        // The colour kinds carry a swatch beside the button.
        const bool swatch = i < 3;
        // Slot centres are 0.125, 0.375, 0.625 and 0.875. To make room for the swatch the button
        // shrinks to 180 and moves 0.03 left: for Lips the button is at 0.095 and its swatch at
        // 0.213.
        auto& button = Captioned(kindButtons[i].first, kinds, swatch ? slot - 0.03f : slot, 0.5f, swatch ? 180 : 240, 110,
                                 kindButtons[i].second);
        if (swatch) {
            const std::string name = std::string(kindButtons[i].first) + "Colour";
            auto& colour = ui::Place(ui::Ui(name.c_str(), kinds), slot + 0.088f, 0.5f, 64, 64).AddComponent<engine::Button>();
            auto& mode = button.gameObject().AddComponent<MasksBuilder::StampModeButton>();
            mode.colorSwatch = &ui::style::SwatchLook(colour.gameObject(), engine::Color{1, 1, 1, 1});
            mode.stampType = static_cast<MasksBuilder::StampType>(i);
            mode.colorButton = &colour;
            mode.modeButtonImage = button.gameObject().GetComponent<engine::Image>();
            // Passed out to the caller, because the colour dialog these swatches open is built
            // later and is set on them there.
            stampSwatches.push_back(&mode);
        }
        auto& look = button.gameObject().AddComponent<MasksBuilder::DrawButtonController>();
        look.button = &button;
        look.image = button.gameObject().GetComponent<engine::Image>();
        // The tone the button was built with becomes its inactive colour, so a change of style
        // carries over by itself. White is the fallback for a button without an image.
        look.inactiveColor = look.image ? look.image->color : engine::Color(1, 1, 1, 1);
        *slots[i] = &look;
    }
    // The sliding sheet of the tattoo list starts below the screen and rises to 0.08-0.685 of it.
    auto& slider = ui::Area("Sheet", panel, {0, -0.605f}, {1, 0});
    controller.panels = engine::AsRectTransform(slider.transform());
    // These are fractions of the sheet, which is 0.605 of the screen tall. Raised to 0.08, the
    // list lies from 0.08 + 0.42 * 0.605 = 0.334 to 0.08 + 0.66 * 0.605 = 0.479, just above the
    // kind buttons, which end at 0.32.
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

    // The pattern of a stamp's tile. The caller has already switched the templates object off, so
    // the pattern itself stays out of sight.
    auto& tile = ui::Place(ui::Ui("StampTile", templates), 0.5f, 0.5f, 200, 200);
    auto& tileLook = tile.AddComponent<MasksBuilder::StampUIPrefab>();
    tile.AddComponent<engine::Image>().color = engine::Color{0.3f, 0.3f, 0.34f, 1};
    tileLook.button = &tile.AddComponent<engine::Button>();
    tileLook.image = &ui::Place(ui::Ui("Picture", tile), 0.5f, 0.5f, 170, 170).AddComponent<engine::Image>();
    // The picture covers most of the tile; it takes no touches, so a press on it goes to the
    // tile's button.
    tileLook.image->raycastTarget = false;
    controller.stampUIPrefab = &tile;

    controller.stampsLip = engine::Resources::Load<engine::Texture2D>("Masks/StampKinds/lips");
    controller.stampsEyelid = engine::Resources::Load<engine::Texture2D>("Masks/StampKinds/eyelid");
    controller.stampsEyelash = engine::Resources::Load<engine::Texture2D>("Masks/StampKinds/eyelash");
    return controller;
}

// A builder tip on `holder`: `box` in the toast colour with its text, hidden until the tip shows it;
// touches pass through.
template <class Tip>
Tip& AddTip(GameObject& holder, GameObject& box, const char* text) {
    ui::style::Background(box, ui::style::Palette::kToast).raycastTarget = false;
    ui::style::AddText(box, "Text", text, ui::style::Size::kBody, engine::TextAnchor::MiddleCenter, ui::style::Palette::kText)
        .raycastTarget = false;
    // Off before the component is added. For the done tip, holder and box are the same object, so
    // its component is added to a hidden object; for the preview tip the holder stays on and just
    // the box is hidden.
    box.SetActive(false);
    auto& tip = holder.AddComponent<Tip>();
    tip.Tips = &box;
    return tip;
}

// The sticker search: the query and a close button at the top, the tiles in three columns below;
// below the screen until shown.
MasksBuilder::StickersPanelController& StickersPanel(GameObject& canvas, GameObject& templates) {
    using Panel = MasksBuilder::StickersPanelController;
    auto& panel = ui::Area("StickersPanel", canvas, {0, -0.9f}, {1, 0.08f});
    // The sheet's top edge still reaches 0.08 into the canvas, so its position alone would leave a
    // strip in view. Switching it off hides that strip too.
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
    // Moves the left anchor alone, to 0.04, so the hint begins where the typed text does.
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
    // Anchors and pivot lie on the top edge, so as the content gets taller it grows downwards and
    // the first row keeps its place at the top.
    contentRect.SetAnchorMin({0, 1});
    contentRect.SetAnchorMax({1, 1});
    contentRect.SetPivot({0.5f, 1});
    contentRect.SetSizeDelta({0, 0});
    auto& layout = content.AddComponent<engine::GridLayoutGroup>();
    layout.SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    layout.SetConstraintCount(3);
    layout.SetSpacing({ui::Units(12), ui::Units(12)});
    content.AddComponent<CellSizeCalculator>();
    // The height follows the rows: twelve tiles in three columns make four, a thirteenth adds a
    // fifth. Without the fitter the content would keep its height of zero and there would be
    // nothing to scroll.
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
    // Fully transparent at first, since an image without a sprite is drawn as a plain rectangle
    // and would cover the tile in white until a picture is there.
    tileLook.image->color = engine::Color{1, 1, 1, 0};
    auto& loader = ui::Place(ui::Ui("Loader", tile), 0.5f, 0.5f, 90, 90);
    loader.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.35f};
    loader.GetComponent<engine::Image>()->raycastTarget = false;
    loader.SetActive(false);
    tileLook.loader = &loader;
    controller.stickerUIPrefab = &tile;
    return controller;
}

// The layer list: "Main/Layers" opens it over the middle of the screen; each row shows the layer's
// picture and kind, Edit and Delete; a delete asks first.
MaskBuilder::masksLayerPanelControll& LayerList(GameObject& canvas, GameObject& main, GameObject& templates,
                                                MaskBuilder::MaskBuilderInstanceController& document) {
    // The component sits on the canvas and not on the panel it opens, so it stays active while
    // that panel is hidden. The toggle button made here is later given to the flow as its
    // LayersButton.
    auto& list = canvas.AddComponent<MaskBuilder::masksLayerPanelControll>();
    list.maskBuilderInstanceC = &document;
    list.toggleButton = &Captioned("Layers", main, 0.35f, 0.95f, 220, 120, "Layers");
    auto& panel = ui::Panel("LayersPanel", canvas);
    auto& box = ui::Area("Box", panel, {0.04f, 0.3f}, {0.96f, 0.88f});
    ui::style::Background(box, ui::style::Palette::kPanel);
    ui::Label("Title", box, 0.5f, 0.94f, "Layers").alignment = engine::TextAnchor::MiddleCenter;
    auto& close = ui::IconButton("Close", box, ui::Icon::Close, 0.9f, 0.94f, 110, ui::Tone::Control);
    engine::Ref<MaskBuilder::masksLayerPanelControll> owner(&list);
    close.onClick.Add(
        [owner] {
            if (owner) owner->HidePanel();
        },
        &list);
    auto& rows = ui::Area("Rows", box, {0.03f, 0.03f}, {0.97f, 0.87f});
    auto& layout = rows.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(ui::Units(16));
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    list.layersList = &rows.transform();
    list.panel = &panel;

    auto& row = ui::Place(ui::Ui("LayerRow", templates), 0.5f, 0.5f, 900, 150);
    // The row's background takes no touches, so a press beside Edit and Delete is not caught by
    // the row.
    ui::style::Background(row, ui::style::Palette::kControl).raycastTarget = false;
    auto& look = row.AddComponent<MaskBuilder::layerUI>();
    list.rowTemplate = &row;
    look.layerPreview = &ui::Place(ui::Ui("Picture", row), 0.1f, 0.5f, 130, 130).AddComponent<engine::RawImage>();
    look.layerPreview->raycastTarget = false;
    look.layerIcon = &ui::Place(ui::Ui("Kind", row), 0.27f, 0.5f, 80, 80).AddComponent<engine::Image>();
    look.layerIcon->raycastTarget = false;
    // The sprites enter look.icons in this order: Edit 0, Models 1, Palette 2, Sticker 3, Masks 4.
    // Inserting one in the middle shifts the indexes after it.
    for (ui::Icon icon : {ui::Icon::Edit, ui::Icon::Models, ui::Icon::Palette, ui::Icon::Sticker, ui::Icon::Masks})
        look.icons.emplace_back(ui::style::IconSprite(icon, 96));
    look.editBtn = &Captioned("Edit", row, 0.6f, 0.5f, 220, 110, "Edit");
    look.deleteBtn = &ui::IconButton("Delete", row, ui::Icon::Trash, 0.88f, 0.5f, 110, ui::Tone::Control);

    auto& question = ui::Panel("DeletePanel", canvas);
    question.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.6f};
    ui::Label("Question", question, 0.5f, 0.6f, "Delete this layer?");
    auto& deletePanel = question.AddComponent<MaskBuilder::maskBuilderDeletePanel>();
    deletePanel.panel = &question;
    deletePanel.deleteBtn = &Captioned("Delete", question, 0.3f, 0.45f, 300, 120, "Delete");
    deletePanel.cancelBtn = &Captioned("Cancel", question, 0.7f, 0.45f, 300, 120, "Cancel");
    list.deletePanel = &deletePanel;
    return list;
}

// Bound at namespace scope: should SampleColors return its list by value, the const reference
// keeps that list alive for as long as the program runs.
const std::vector<engine::Color>& kSampleColors = SampleColors();

// The builder's objects, built at its first opening. Every object that holds components is off
// while it is wired (a component's Awake and OnEnable read what is set below); the hub shows the
// builder's scene objects and canvas.
MaskBuilder::MaskBuilderController& BuildMaskBuilder(ModeController& modes, engine::Camera& camera,
                                                    engine::Transform& pivot,
                                                    FaceTracker::FaceMaskInstantiateController* masks,
                                                    ErrorMessageController* errors) {
    auto& templates = GameObject::Create("MaskBuilderTemplates");
    // The drawing controller gets this head as its prefab and HeadParent as the place for its
    // copy. The pattern stays outside root, so switching the builder does not touch it.
    GameObject& headTemplate = MaskBuilder::BuildHeadTemplate();
    headTemplate.transform().SetParent(&templates.transform());

    // The builder's scene objects, shown by the hub while the builder is open.
    auto& root = GameObject::Create("MaskBuilder");
    // Off before anything is added below it, so the components on it wait with their Awake until
    // the opener switches root on. By then the pointers between them are set; on an active object
    // they would start with empty fields.
    root.SetActive(false);
    auto& headParent = GameObject::Create("HeadParent", &root.transform());
    auto& controllers = GameObject::Create("Controllers", &root.transform());
    auto& cameraController = controllers.AddComponent<MaskBuilder::MaskBuilderCameraController>();
    cameraController.mbCamera = &camera;
    cameraController.cameraParent = &pivot;
    // The camera's height stays the head's: the pinch and the save form's reset keep it in view.
    cameraController.minPosition.y = 0;
    // The floor grid under the head, drawn by the builder's camera alone.
    auto& gridObject = GameObject::Create("MaskBuilderGrid", &root.transform());
    gridObject.layer = kMaskBuilderLayer;
    auto& grid = gridObject.AddComponent<Sticker3D::GridController>();
    grid.camera = &camera;
    grid.mainColor = engine::Color{1, 1, 1, 0.3f};
    gridObject.AddComponent<Sticker3D::maskBuilderGrid>().gc = &grid;
    cameraController.gridC = &grid;
    auto& document = controllers.AddComponent<MaskBuilder::MaskBuilderInstanceController>();
    auto& drawing = controllers.AddComponent<MaskBuilder::DrawingController>();
    drawing.drawingMaskPrefab = &headTemplate;
    drawing.drawingMaskParent = &headParent.transform();
    drawing.mbCamera = &camera;
    auto& painters = GameObject::Create("Painters", &root.transform());
    drawing.paintLine = &Painter<engine::PaintSphere>("PaintLine", painters, camera);
    auto& erase = Painter<engine::PaintSphere>("PaintClear", painters, camera);
    // Erasing uses the same painter type as the line and differs from it in the blend mode alone.
    erase.blendMode = engine::paint::BlendMode::Erase;
    drawing.paintClear = &erase;
    drawing.paintTexture = &Painter<engine::PaintSphere>("PaintTexture", painters, camera);
    drawing.paintFill = &Painter<engine::PaintFill>("PaintFill", painters, camera);
    drawing.paintSoften = &Painter<engine::PaintSphereBlur>("PaintSoften", painters, camera);
    // The line, eraser and texture painters get the same edge hardness, so switching between them
    // keeps the look of the edge. Fill and soften are not set here.
    for (auto* sphere : {drawing.paintLine.get(), drawing.paintClear.get(), drawing.paintTexture.get()}) sphere->hardness = 0.7f;
    // The stamp painter is called directly, never by touches.
    auto& stampObject = GameObject::Create("PaintStamp", &painters.transform());
    // Built without Painter, so the object has no HitScreen or HitConnector that could turn a
    // touch into a stamp.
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
    // On a screen of 400 dots to the inch the speed above is 60 * 400 = 24000 a second, which in a
    // frame of 1/60 second comes to 400, one inch.
    decalObject.SetActive(false);
    drawing.maskBuilderCameraController = &cameraController;
    auto& host = controllers.AddComponent<MaskBuilder::MaskBuilderController>();
    host.drawingController = &drawing;
    host.modeController = &modes;
    host.maskBuilderInstance = &document;
    host.maskBuilderCameraController = &cameraController;

    // Builder-only: the hub switches it with the builder at every mode change.
    auto& faceMasks = GameObject::Create("MaskBuilderFaceMasks");
    faceMasks.SetActive(false);

    // The canvas, under the library, sign-in and error screens.
    auto& canvasObject = engine::CreateUIObject("MaskBuilderCanvas");
    // The canvas is an object of its own and not a child of root, so switching root on does not
    // show it. It stays off while its panels are built.
    canvasObject.SetActive(false);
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
    // The view buttons down the left edge; the rotate button steps front, left, right.
    auto& views = ui::Area("Views", main, {0.01f, 0.42f}, {0.2f, 0.78f});
    auto& viewSelector = views.AddComponent<MaskBuilder::ViewModeSelector>();
    viewSelector.leftButton = &Captioned("Left", views, 0.5f, 0.9f, 170, 110, "Left");
    viewSelector.frontButton = &Captioned("Front", views, 0.5f, 0.7f, 170, 110, "Front");
    viewSelector.rightButton = &Captioned("Right", views, 0.5f, 0.5f, 170, 110, "Right");
    viewSelector.twoDButton = &Captioned("TwoD", views, 0.5f, 0.3f, 170, 110, "2D");
    viewSelector.rotateModelSingle = &ui::IconButton("Rotate", views, ui::Icon::Rotate, 0.5f, 0.1f, 110, ui::Tone::Control);
    // Under the preview button (shown with it) on its first showings.
    auto& previewTipHolder = ui::Place(ui::Ui("PreviewTip", preview.gameObject()), 0.2f, -0.5f, 420, 90);
    auto& previewTip =
        AddTip<MaskBuilder::PreviewButtonTips>(previewTipHolder, ui::Fill(ui::Ui("Tips", previewTipHolder)), "Try your mask on");
    previewTip.showDealy = 1;
    // The camera swing, on the first runs: stopped by a touch on the tabs.
    auto& rotateTip = ui::Place(ui::Ui("MaskRotateTip", main), 0.5f, 0.37f, ui::style::Size::kToastWidth, 200);
    ui::Label("Hint", rotateTip, 0.5f, 0.8f, "Drag the bar under the chin to turn").alignment = engine::TextAnchor::MiddleCenter;
    auto& rotateFinger = ui::Place(ui::Ui("FingerImage", rotateTip), 0.5f, 0.3f, 96, 96);
    ui::style::AddIcon(rotateFinger, ui::Icon::Hand, 1).raycastTarget = false;
    auto& maskRotateTip = rotateTip.AddComponent<MaskBuilder::MaskRotateTip>();
    maskRotateTip.FingerImage = &rotateFinger.transform();
    maskRotateTip.fingerOffsetMin = -ui::Units(175);
    maskRotateTip.fingerOffsetMax = ui::Units(175);
    maskRotateTip.cameraP = &pivot;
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
        // Read from the finished title, so an unselected tab keeps the normal text colour of a
        // button. A button without a text leaves the field at its default.
        if (tab.title) tab.inactiveColor = tab.title->color;
        tabBar.modeButtons.emplace_back(&tab);
        if (tabModes[i].second == MasksBuilder::BuilderMode::Stamp) {
            // The stamp tool's outline: active once chosen, inactive again when the builder closes.
            auto& stampState = button.gameObject().AddComponent<MaskBuilder::stampStateController>();
            stampState.btnOutline = &button.gameObject().AddComponent<engine::Outline>();
            // Called once during wiring, so the outline just added does not show before Stamp has
            // been chosen.
            stampState.Deactivate();
            engine::Ref<MaskBuilder::stampStateController> outline(&stampState);
            button.onClick.Add(
                [outline] {
                    if (outline) outline->Activate();
                },
                &stampState);
        }
    }
    // The texture-upload panel only slides in, under the tabs.
    auto& uploadPanel = ui::Panel("UploadPanel", canvasObject);
    // Children of a canvas are drawn in order. Taking the tab bar's index pushes the bar one place
    // on: with the tabs at 2, the panel gets 2 and the tabs move to 3, so the sheet slides in
    // behind them.
    uploadPanel.transform().SetSiblingIndex(tabs.transform().GetSiblingIndex());
    auto& upload = uploadPanel.AddComponent<MasksBuilder::UploadTexturePanel>();
    auto& uploadSheet = ui::Area("Sheet", uploadPanel, {0, -0.31f}, {1, 0});
    // The sheet is 0.31 of the canvas tall and its top edge lies on the canvas's lower edge, so it
    // is out of sight until upload.panels is moved up.
    ui::style::Background(uploadSheet, ui::style::Palette::kToast);
    ui::Label("Title", uploadSheet, 0.5f, 0.75f, "Upload a picture");
    upload.panels = engine::AsRectTransform(uploadSheet.transform());
    auto& drawingPanel = ui::Panel("DrawingPanel", canvasObject);
    auto& toolRow = ui::Area("Tools", drawingPanel, {0.02f, 0.3f}, {0.2f, 0.7f});
    // The list is later copied to the flow, where a tool can be told by its position alone: Draw
    // 0, Erase 1, Fill 2, Soften 3. Keep the names in step with what the flow expects.
    std::vector<engine::Ref<engine::Button>> toolButtons;
    const char* toolNames[] = {"Draw", "Erase", "Fill", "Soften"};
    for (int i = 0; i < 4; ++i)
        toolButtons.emplace_back(&Captioned(toolNames[i], toolRow, 0.5f, 0.875f - 0.25f * static_cast<float>(i), 180, 110, toolNames[i]));
    // The brush size down the right edge; the preview disc beside it while the grip is held.
    auto& sizeColumn = ui::Area("BrushSize", drawingPanel, {0.86f, 0.34f}, {0.98f, 0.7f});
    auto& sizeIcon = ui::Place(ui::Ui("Icon", sizeColumn), 0.5f, 0.94f, 80, 80);
    ui::style::AddIcon(sizeIcon, ui::Icon::Size, 1).raycastTarget = false;
    auto& track = ui::Area("Slider", sizeColumn, {0.3f, 0.02f}, {0.7f, 0.84f});
    ui::style::Background(track, ui::style::Palette::kControl);
    auto& sizeSlider = track.AddComponent<engine::Slider>();
    sizeSlider.direction = engine::Slider::Direction::BottomToTop;
    // The range is set before the value, so that the value is placed within the final limits. The
    // start of 0.1 is (0.1 - 0.02) / 0.58, about 14 percent of the way up the track.
    sizeSlider.SetMinValue(0.02f);
    sizeSlider.SetMaxValue(0.6f);
    sizeSlider.SetValueWithoutNotify(0.1f);
    auto& knob = ui::Place(ui::Ui("Knob", track), 0.5f, 0, 70, 70);
    knob.AddComponent<engine::Image>().SetSprite(ui::style::DiscSprite(128));
    // The knob takes no touches; they go to the grip, which is created later and covers the whole
    // track.
    knob.GetComponent<engine::Image>()->raycastTarget = false;
    // Ignores the value it is given and reads normalizedValue, which runs from 0 to 1 whatever the
    // range is. Setting both anchors to the same height moves the knob without a change to its
    // size. The Refs make a late call do nothing once the knob or slider is gone.
    auto placeKnob = [knobRect = engine::Ref<engine::RectTransform>(engine::AsRectTransform(knob.transform())),
                      slider = engine::Ref<engine::Slider>(&sizeSlider)](float) {
        if (!knobRect || !slider) return;
        const float t = slider->normalizedValue();
        knobRect->SetAnchorMin({0.5f, t});
        knobRect->SetAnchorMax({0.5f, t});
    };
    // Placed by hand this once: the start value was set without notifying, and the listener is
    // added only after this. The 0 is a dummy, as the argument is not used.
    placeKnob(0);
    sizeSlider.onValueChanged.Add(placeKnob, &sizeSlider);
    // The grip covers the track and hands its drags to the slider.
    auto& grip = ui::Fill(ui::Ui("Grip", track));
    // The image has zero alpha and is there for the touches alone, since an object without a
    // graphic would not receive any.
    grip.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0};
    auto& sizeGrip = grip.AddComponent<Velmorant::UI::DragableHandler>();
    sizeGrip.slider = &sizeSlider;
    auto& previewHolder = ui::Area("BrushPreview", drawingPanel, {0.3f, 0.34f}, {0.84f, 0.7f});
    auto& brushPreview = previewHolder.AddComponent<MaskBuilder::BrushPreview>();
    auto& disc = ui::Place(ui::Ui("Disc", previewHolder), 0.5f, 0.5f, 135, 135);
    brushPreview._brushPreview = engine::AsRectTransform(disc.transform());
    brushPreview.bg = &disc.AddComponent<engine::Image>();
    brushPreview.bg->SetSprite(ui::style::RingSprite(256, 12));
    brushPreview.bg->raycastTarget = false;
    // Inset by 8 percent on each side, so the ring behind it stays visible around the sample. The
    // texture disc below uses the same inset and has to follow any change.
    auto& colourDisc = ui::Area("Colour", disc, {0.08f, 0.08f}, {0.92f, 0.92f});
    brushPreview.colorSample = &colourDisc.AddComponent<engine::Image>();
    brushPreview.colorSample->SetSprite(ui::style::DiscSprite(256));
    brushPreview.colorSample->raycastTarget = false;
    auto& textureDisc = ui::Area("Mask", disc, {0.08f, 0.08f}, {0.92f, 0.92f});
    textureDisc.AddComponent<engine::Image>().SetSprite(ui::style::DiscSprite(256));
    textureDisc.GetComponent<engine::Image>()->raycastTarget = false;
    // Cuts the square texture to the shape of the disc. Because this object is switched off below,
    // the preview starts with the plain colour sample, and brushPreview.mask is the handle for
    // showing the textured one.
    textureDisc.AddComponent<engine::Mask>();
    brushPreview.mask = &textureDisc;
    brushPreview.textureSample = &ui::Fill(ui::Ui("Texture", textureDisc)).AddComponent<engine::RawImage>();
    brushPreview.textureSample->raycastTarget = false;
    textureDisc.SetActive(false);
    disc.SetActive(false);
    auto& uiTemplates = ui::Ui("Templates", canvasObject);
    // Off before the tile and row patterns are put under it, and left off, so the patterns neither
    // show nor take touches when the canvas is shown.
    uiTemplates.SetActive(false);
    std::vector<MasksBuilder::StampModeButton*> stampSwatches;
    auto& stamps = StampPanel(canvasObject, uiTemplates, stampSwatches);
    auto& stickers = StickersPanel(canvasObject, uiTemplates);
    // Each texture panel has its done at the top right; the sticker one sits outside its panel, so it
    // stays while the panel hides for the placing. The bar over them holds the shared cancel.
    auto& drawingDone = Captioned("Done", drawingPanel, 0.86f, 0.95f, 260, 120, "Done");
    stamps.doneButton = &Captioned("Done", stamps.gameObject(), 0.86f, 0.95f, 260, 120, "Done");
    auto& done = Captioned("StickersDone", canvasObject, 0.86f, 0.95f, 260, 120, "Done");
    // Being outside the sticker panel, the button needs its own switch: without this line it would
    // appear with the canvas, over the other modes.
    done.gameObject().SetActive(false);
    stickers.doneButton = &done;
    auto& editorBar = ui::Area("EditorBar", canvasObject, {0, 0.91f}, {0.6f, 0.99f});
    editorBar.SetActive(false);
    auto& bar = editorBar.AddComponent<MaskBuilder::layerEditorBottomPanelUIcontroller>();
    // The bar covers the canvas from 0 to 0.6, so 0.14 of the canvas width has to be written as
    // 0.14 / 0.6 = 0.233 of the bar.
    bar.CancelButton = &Captioned("Cancel", editorBar, 0.14f / 0.6f, 0.5f, 260, 120, "Cancel");
    // The done hint between Cancel and Done; it goes with the done button.
    auto& doneTipObject = ui::Place(ui::Ui("DoneTip", done.gameObject()), -1.0f, 0.5f, 440, 110);
    // The same object is holder and box here. Its x of -1.0 is counted in widths of the Done
    // button, so its centre lies 260 to the left of that button's left edge.
    stickers.dButtonT = &AddTip<MaskBuilder::DoneButtonTips>(doneTipObject, doneTipObject, "Tap Done to place it");
    stickers.drawingC = &drawing;
    stickers.searchRequestController = &controllers.AddComponent<Backend::SearchRequestController>();
    auto& colourPicker = BuildColourPanel(canvasObject, kSampleColors);
    auto& colorPanel = colourPicker.container->gameObject();
    // The first showings of the colour panel ask for a colour: in the free band between the opacity
    // slider and the top of the head (the panel's row spans 0.02 to 0.1 of the screen's height), clear
    // of the tools, the stamp kinds and the turning bar under the chin.
    constexpr float kColorTipY = (0.775f - 0.02f) / 0.08f;
    // The tip is a child of the colour panel but stands far above it, so the height is counted in
    // panel heights: (0.775 - 0.02) / 0.08 = 9.44. If the panel's row moves or changes its height,
    // this sum has to follow.
    auto& colorTipObject = ui::Place(ui::Ui("ColorTip", colorPanel), 0.5f, kColorTipY, ui::style::Size::kToastWidth, 90);
    // The colour panel arranges its children in a row. Without this flag the tip would be given a
    // place in that row and would lose the position set above.
    colorTipObject.AddComponent<engine::LayoutElement>().SetIgnoreLayout(true);
    ui::style::Background(colorTipObject, ui::style::Palette::kToast).raycastTarget = false;
    ui::style::AddText(colorTipObject, "Text", "Pick a colour", ui::style::Size::kBody, engine::TextAnchor::MiddleCenter,
                       ui::style::Palette::kText)
        .raycastTarget = false;
    auto& colorTip = colorTipObject.AddComponent<MaskBuilder::ColorTip>();
    colorTip.Tips = &colorTipObject;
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
    auto& layerList = LayerList(canvasObject, main, uiTemplates, document);
    auto& colourDialog = BuildColorDialog(canvasObject);
    // The dialog exists from this point on, so the swatch buttons that StampPanel collected get
    // their picker now.
    for (auto* swatch : stampSwatches) swatch->colorPicker = &colourDialog;
    auto& saveForm = BuildSaveForm(canvasObject);

    auto& flow = controllers.AddComponent<MaskBuilder::newMaskBuilderController>();
    flow.mainPanel = &main;
    flow.tabBar = &tabs;
    flow.drawingPanel = &drawingPanel;
    flow.colorPickerController = &colourPicker;
    flow.undoRedo = &undoRedo;
    flow.previewPanel = &previewPanel;
    flow.previewMaskBtn = &preview;
    flow.skinButton = &skin;
    flow.LayersButton = layerList.toggleButton;
    // The links run from the tab bar to the mode controller, from there to the activator, and from
    // the activator to the four panels. The flow holds the tab bar and the activator as well, so
    // it can reach both ends.
    auto& modeController = controllers.AddComponent<MasksBuilder::BuilderModeController>();
    modeController.tabBar = &tabBar;
    auto& activator = controllers.AddComponent<MasksBuilder::PanelsActivatorController>();
    activator.builderModeController = &modeController;
    activator.drawPanel = &drawingPanel;
    activator.uploadTexturePanel = &upload;
    activator.stampsPanel = &stamps;
    activator.stickersPanel = &stickers;
    // The flow and the sticker and stamp panels point at each other, so these links can be set
    // only after both sides have been created.
    stickers.newMBC = &flow;
    activator.newMaskBuilderC = &flow;
    flow.tabBarC = &tabBar;
    flow.panelsActivator = &activator;
    flow.stampPanel = &stamps;
    stamps.newMBC = &flow;
    stamps.colorPickerC = &colourPicker;
    stamps.stampController = drawing.paintStamp;
    // Gets the stamp panel through spc, so it has to be created after the panel and stay beside
    // the other controllers under root.
    auto& loader = controllers.AddComponent<MasksBuilder::MaskTextureLoader>();
    loader.spc = &stamps;
    drawing.BrushSizeSlider = &sizeSlider;
    drawing.bSizeHandler = &sizeGrip;
    drawing._brushPreview = &brushPreview;
    // This is the drawing panel's button alone. The stamp and sticker panels were given their own
    // above and keep them in their doneButton.
    flow.doneButton = &drawingDone;
    flow.bottonController = &bar;
    bar.newMBPC = &flow;
    auto& undoRedoC = controllers.AddComponent<MaskBuilder::UndoRedoController>();
    // Each pair joins a button with the address of the field that keeps its look, so undo and redo
    // run through the same wiring and differ in nothing but the pair.
    for (auto [button, slot] : {std::pair{&undo, &undoRedoC.undoBtn}, std::pair{&redo, &undoRedoC.redoBtn}}) {
        auto& look = button->gameObject().AddComponent<MaskBuilder::UndoRedoBtn>();
        look._button = button;
        look._image = button->gameObject().GetComponent<engine::Image>();
        *slot = &look;
    }
    // Active in the control's own tone, so its caption stays readable.
    if (auto* look = undo.gameObject().GetComponent<engine::Image>()) undoRedoC.activeColor = look->color;
    undoRedoC.inactiveColor = engine::Color{0.55f, 0.55f, 0.58f, 1};
    // The component sits on a holder that stays on, while just its text is switched. The text's y
    // of -0.6 puts it under the button band.
    auto& hint = ui::Fill(ui::Ui("UndoTip", undoRedo));
    auto& tip = hint.AddComponent<UndoTip>();
    auto& tipText = ui::Label("Tips", hint, 0.5f, -0.6f, "Tap to undo");
    tipText.alignment = engine::TextAnchor::MiddleCenter;
    tip.Tips = &tipText.gameObject();
    tipText.gameObject().SetActive(false);
    undoRedoC.uTip = &tip;
    // The flow, the brush tools and the stickers get the same controller, so their steps go
    // through one place. A second controller would leave the two buttons with part of the steps.
    flow.UndoRedoC = &undoRedoC;
    drawing.undoRedo = &undoRedoC;
    stickers.undoRedoC = &undoRedoC;
    flow.exitPreviewBtn = &exit;
    flow.toolButtons = toolButtons;
    flow.drawingC = &drawing;
    flow.host = &host;
    flow.maskBuilderInstance = &document;
    flow.modes = &modes;
    // Masks and errors arrive as plain pointers and may be null, because the opener passes
    // whatever its Refs still hold at that moment.
    flow.masks = masks;
    flow.errors = errors;
    flow.builderCamera = &camera.gameObject();
    flow.headParent = &headParent;
    flow.saveMaskBtn = &saveMask;
    flow.savePanel = &saveForm;
    // A deleted texture layer leaves its surface empty; the stamp kind then has nothing to replace.
    engine::Ref<MaskBuilder::DrawingController> painter(&drawing);
    engine::Ref<MasksBuilder::StampPanelController> stampList(&stamps);
    engine::Ref<MaskBuilder::newMaskBuilderController> screens(&flow);
    // Slot 1 does two things: its surface is cleared and the stamp panel forgets its last stamp.
    // Any other slot is just cleared. Without a painter or a current head view there is no surface
    // to clear, but the stamp is still forgotten.
    document.onTextureLayerDeleted = [painter, stampList](int slot) {
        if (auto* view = painter ? painter->CurrDrawViewChanger() : nullptr) view->ClearPaintableTexture(slot);
        if (slot == 1 && stampList) stampList->ForgetLastStamp();
    };
    // Refreshes the save button's state after each change of the layers, since what can be saved
    // depends on them.
    document.onLayersChanged = [screens] {
        if (screens) screens->UpdateSaveMaskState();
    };

    // On an object that stays active: shows the canvas at the opening, hides it at the close.
    auto& uiObject = GameObject::Create("MaskBuilderUI");
    // Off while it is wired and switched on near the end, so its start-up code finds the canvas
    // and the buttons set. It is not under root, so hiding the builder leaves it running.
    uiObject.SetActive(false);
    auto& uiController = uiObject.AddComponent<MaskBuilder::MaskBuilderUIContoller>();
    uiController.maskBuilderPanel = &canvasObject;
    uiController.closeBtn = &close;
    uiController.quitBtn = &quit;
    uiController.stayBtn = &stay;
    uiController.QuitPanel = &quitPanel;
    engine::Ref<MaskBuilder::MaskBuilderUIContoller> viewApplier(&uiController);
    // The event is static and can outlive this builder, so the listener holds a Ref and does
    // nothing once the UI controller is gone.
    MaskBuilder::ViewModeSelector::OnViewModeSelected.Create().Add(
        [viewApplier](MaskBuilder::ViewMode mode) {
            if (viewApplier) viewApplier->SetViewMode(mode);
        },
        &uiController);

    // The values go into MaskObjectLayerSetup by position. The first four are all object pointers,
    // so two of them swapped would still compile. The call stands here because the document, the
    // drawing controller and the flow have to exist first.
    BuildMaskObjectLayer({&controllers, &canvasObject, &main, &tabs, &camera, &document, &drawing, &flow});

    uiObject.SetActive(true);
    // These have to be set before the function returns, because the opener switches the objects on
    // through the hub's pointers straight afterwards.
    modes.maskBuilderObj = &root;
    modes.FaceMasksObj = &faceMasks;
    modes.maskBuilderItem = &canvasObject;
    // The picking controller keeps its own pointers to the same two objects, and they can be
    // filled in only now that the builder exists. The search takes in inactive objects, and
    // without a picking controller the step is skipped.
    if (auto* picking = GameObject::FindObjectOfType<PickingController>(true)) {
        picking->maskBuilderObj = &root;
        picking->FaceMasksObj = &faceMasks;
    }
    // Covers an account that was there before the builder. It comes after the flow and its save
    // panel are wired, since the call looks for exactly those.
    if (auto* account = GameObject::FindObjectOfType<Backend::AccountControll>(true)) WireMaskBuilderAccount(*account);
    return host;
}
}  // namespace

// Both cameras must exist by now, and objectsCamera must already have its target texture: the
// pointer is copied once, and a later change to it is not followed here. Apart from the pivot no
// object is created yet.
void BuildMaskBuilderObjects(ModeController& modes, CamerasController& cameras,
                             FaceTracker::FaceMaskInstantiateController* masks, ErrorMessageController* errors) {
    engine::Camera& camera = *cameras.maskBuilderCam;
    // One bit for each layer the builder uses: its own, the anchors' and the handles'. Objects on
    // other layers stay out of this camera's picture.
    camera.cullingMask = (1 << kMaskBuilderLayer) | (1 << kMBAnchorsLayer) | (1 << kMBHandlesLayer);
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = engine::Color{0.23f, 0.24f, 0.27f, 1};
    camera.nearClipPlane = 0.01f;
    camera.farClipPlane = 20;
    camera.depth = 0.5f;
    camera.targetTexture = cameras.objectsCamera->targetTexture;
    camera.transform().SetPosition({0, 0, -MaskBuilder::MaskBuilderCameraController::kFrontDistance});
    // The orbit pivot at the head's origin; the camera hangs under it (both stay outside the builder's
    // objects, which the hub switches off).
    auto& pivot = GameObject::Create("MaskBuilderCameraPivot");
    // The new pivot has no parent and stands at the origin, so hanging the camera under it keeps
    // the camera kFrontDistance in front of the head, and turning the pivot carries it round.
    camera.transform().SetParent(&pivot.transform());
    modes.maskBuilderCamera = &camera.gameObject();

    // The hub keeps this function, so its captures are Refs that are tested when it runs. The
    // builder found or made is remembered in the function's own capture, which is why the lambda
    // is mutable.
    modes.editors.openNewMask = [hub = engine::Ref<ModeController>(&modes), cameraRef = engine::Ref<engine::Camera>(&camera),
                                 pivotRef = engine::Ref<engine::Transform>(&pivot.transform()),
                                 masksRef = engine::Ref<FaceTracker::FaceMaskInstantiateController>(masks),
                                 errorsRef = engine::Ref<ErrorMessageController>(errors),
                                 built = engine::Ref<MaskBuilder::MaskBuilderController>()]() mutable {
        // An earlier opening is remembered in built; failing that, a builder already in the scene
        // is taken, even an inactive one. One is created only when both fail, so a second opening
        // does not build a second set of objects.
        if (!built) built = GameObject::FindObjectOfType<MaskBuilder::MaskBuilderController>(true);
        if (!built) {
            // Without the hub, camera or pivot nothing is built or opened, and the next call tries
            // again. Missing masks or errors do not stop the build.
            if (!hub || !cameraRef || !pivotRef) return;
            built = &BuildMaskBuilder(*hub, *cameraRef, *pivotRef, masksRef.get(), errorsRef.get());
            // The opener switched the builder's objects on before they existed.
            hub->maskBuilderObj->SetActive(true);
            hub->FaceMasksObj->SetActive(true);
        }
        // Reached at each opening, whether the builder was just made or has been there since an
        // earlier one.
        built->OpenMaskBuilder();
    };
}

void WireMaskBuilderAccount(Backend::AccountControll& account) {
    // Finds the flow even while the builder is hidden. Before the first opening there is none and
    // the call has no effect; BuildMaskBuilder then repeats it for an account that exists by that
    // time.
    auto* flow = GameObject::FindObjectOfType<MaskBuilder::newMaskBuilderController>(true);
    if (!flow) return;
    flow->accountC = &account;
    // The switch is copied as it is at this moment, so the account has to have its siSwitch set
    // before this call.
    flow->signInSwitch = account.siSwitch;
    // The save form has account links of its own, and they are made here too, so one call brings
    // both the flow and the form up to date.
    if (flow->savePanel) WireSaveFormAccount(*flow->savePanel, account);
}

}  // namespace app::scenes
