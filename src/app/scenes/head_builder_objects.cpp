/*
 * Builds the head builder on the first use of the openAvatarBuilder callback and opens the same
 * one on later uses. BuildHeadBuilder makes it in one pass: an inactive host carrying the
 * components, a camera rig that draws an editable head into a render texture, and a canvas whose
 * pictures show that texture. Components are joined by plain pointers and by callbacks that test
 * their references before use. The configuration and morph table must be ready before the head
 * template, and the host is switched on only once the wiring is done.
 */
#include "app/scenes/head_builder_objects.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes/head_builder_colours.h"
#include "app/scenes/head_builder_debug.h"
#include "app/scenes/head_builder_hair.h"
#include "app/scenes/head_builder_looks.h"
#include "app/scenes/head_builder_morphs.h"
#include "app/scenes/head_builder_previews.h"
#include "app/scenes/head_shapes.h"
#include "ui/colours/color_picker_controller.h"
#include "app/scenes/save_form_objects.h"
#include "app/scenes/scene_settings.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "app/scenes/ui_build.h"
#include "avatars/builder/avatar_builder.h"
#include "avatars/builder/builder_camera.h"
#include "avatars/builder/builder_history.h"
#include "avatars/builder/builder_panels.h"
#include "avatars/builder/builder_screens.h"
#include "avatars/builder/face_builder_controller.h"
#include "avatars/builder/face_builder_shader.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/head_weights.h"
#include "avatars/builder/preset_list_item.h"
#include "avatars/builder/texture_loader.h"
#include "avatars/head/avatar_face_builder_controller.h"
#include "avatars/head/head_model.h"
#include "account/account_controll.h"
#include "engine/core/asset.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh.h"
#include "engine/gfx/primitives.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/skinned_mesh_renderer.h"
#include "engine/gui/canvas.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/slider.h"
#include "engine/physics/layer_mask.h"
#include "library/search/search_tab_item.h"
#include "shell/modes/mode_controller.h"
#include "ui/colours/bs_slider.h"
#include "ui/popups/download_panel.h"

namespace app::scenes {
namespace {
using engine::GameObject;
using engine::Vector3;
using namespace ui;
namespace av = Velmorant::Avatars;

// Looked up once with NameToLayer; the resulting number goes to the camera, the previews and every
// object of an editable head, so they have to agree on it.
constexpr const char* kLayer = "AvatarFaceBuilder";

// --- the editable head ---------------------------------------------------------------------------

// The editable head: the composer's head template (the same model, face builder and materials),
// its face at the stage's origin.
GameObject& HeadTemplate(GameObject& parent, const av::MorphTable& morphs) {
    // The shape names come from both the loaded configuration and the morph table, so both must be
    // filled before this call.
    auto& head = av::BuildHeadTemplate("EditableHeadTemplate", HeadShapeNames(av::ConfigLoader::currentConfig(), morphs));
    head.transform().SetParent(&parent.transform(), false);
    // The face's centre lies 1.68 above the head's root, so lowering the root by the same amount
    // gives 1.68 - 1.68 = 0 and the camera pivot turns about the face. The headset's height in the
    // morphs uses the same number, so change them together.
    head.transform().SetLocalPosition({0, -1.68f, 0});
    return head;
}

// --- interface -------------------------------------------------------------------------------------

// A list cell: background, picture, caption on its band, an outline border and a loading mark.
av::PresetListItem& CellTemplate(GameObject& templates) {
    // This one template serves the parts, options, morphs, types, makeup and hair lists, so a
    // change here shows in all of them.
    auto& go = Place(Ui("Cell", templates), 0.5f, 0.5f, 230, 230);
    auto& cell = go.AddComponent<av::PresetListItem>();
    style::Background(go, style::Palette::kControl);
    cell.button = &go.AddComponent<engine::Button>();
    cell.image = &Area("Picture", go, {0.04f, 0.04f}, {0.96f, 0.96f}).AddComponent<engine::RawImage>();
    // The picture covers almost the whole cell; left as a raycast target it would stand between
    // the finger and the cell's button.
    cell.image->raycastTarget = false;
    auto& loader = Place(Ui("Loader", go), 0.5f, 0.55f, 60, 60);
    style::Background(loader, style::Palette::kText, -1).raycastTarget = false;
    cell.loader = &loader;
    // The caption on its own dark band at the foot, readable over any picture.
    auto& band = Area("Caption", go, {0, 0}, {1, 0.3f});
    style::Background(band, {0, 0, 0, 0.6f}, 0).raycastTarget = false;
    cell.titleBackground = &band;
    cell.nameText = &style::AddText(band, "Name", "", style::Size::kCaption);
    cell.nameText->raycastTarget = false;
    // A name too long for the band is cut short with an ellipsis instead of running over the
    // cell's edge.
    cell.nameText->ellipsis = true;
    auto& outline = Fill(Ui("Outline", go));
    // Each pair holds the lower left and upper right anchors of one strip, in the order bottom,
    // top, left, right. The thickness is 3% of the cell, about 7 units on a cell 230 wide, and
    // grows with the cell.
    const engine::Vector2 edges[4][2] = {
        {{0, 0}, {1, 0.03f}}, {{0, 0.97f}, {1, 1}}, {{0, 0}, {0.03f, 1}}, {{0.97f, 0}, {1, 1}}};
    for (const auto& edge : edges) {
        auto& strip = Area("Edge", outline, edge[0], edge[1]).AddComponent<engine::Image>();
        strip.color = style::Palette::kAccent;
        strip.raycastTarget = false;
    }
    // Off in the template, so a copy shows no border until its outline is switched on.
    outline.SetActive(false);
    cell.outline = &outline;
    go.SetActive(false);
    return cell;
}

// The slider component sits on the whole row and not on the thin track, so the row's full height
// of 130 can be dragged. The knob is a child of the track, so its position is measured within the
// track and not within the row.
av::UI::BSSlider& SliderTemplate(GameObject& templates) {
    auto& go = Place(Ui("Slider", templates), 0.5f, 0.5f, 900, 130);
    go.AddComponent<engine::Image>().color = engine::Color::clear;  // the whole row takes the finger
    auto& bs = go.AddComponent<av::UI::BSSlider>();
    auto& title = Area("Title", go, {0, 0.55f}, {1, 1});
    bs.title = &style::AddText(title, "Text", "", style::Size::kCaption, engine::TextAnchor::MiddleLeft);
    auto& track = Area("Track", go, {0, 0.1f}, {1, 0.45f});
    style::Background(track, style::Palette::kControl, 10);
    bs.slider = &go.AddComponent<engine::Slider>();
    bs.knob = engine::AsRectTransform(Place(Ui("Knob", track), 0.5f, 0.5f, 56, 56).transform());
    // The knob is only a picture: the finger passes through it to the row, which holds the slider.
    style::Background(bs.knob->gameObject(), style::Palette::kAccent, -1).raycastTarget = false;
    go.SetActive(false);
    return bs;
}

// The clear image draws nothing but gives the button a surface to be hit on, so the whole 200 by
// 90 tab reacts and not just its letters.
SearchTabItem& TabTemplate(GameObject& templates) {
    auto& go = Place(Ui("Tab", templates), 0.5f, 0.5f, 200, 90);
    auto& tab = go.AddComponent<SearchTabItem>();
    go.AddComponent<engine::Image>().color = engine::Color::clear;
    tab.button = &go.AddComponent<engine::Button>();
    tab.label = &style::AddText(Area("Title", go, {0, 0.15f}, {1, 1}), "Text", "", style::Size::kCaption);
    auto& underline = Area("Underline", go, {0.1f, 0}, {0.9f, 0.08f});
    style::Background(underline, style::Palette::kAccent, 4);
    tab.underline = &underline;
    go.SetActive(false);
    return tab;
}

// A grid of cells filling the area.
engine::Transform& CellGrid(const char* name, GameObject& parent, engine::Vector2 min, engine::Vector2 max,
                            float cell) {
    // The function is passed by address to the makeup builder as HeadBuilderPieces::Grid, so its
    // parameters and return type must keep matching that alias.
    auto& area = Area(name, parent, min, max);
    auto& grid = area.AddComponent<engine::GridLayoutGroup>();
    grid.SetCellSize({Units(cell), Units(cell)});
    grid.SetSpacing({Units(20), Units(20)});
    grid.SetChildAlignment(engine::TextAnchor::UpperCenter);
    return area.transform();
}

// Also handed to the makeup builder, as HeadBuilderPieces::Stack, so the signature is fixed by
// that alias.
engine::Transform& Column(const char* name, GameObject& parent, engine::Vector2 min, engine::Vector2 max) {
    auto& column = Area(name, parent, min, max);
    auto& layout = column.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(Units(16));
    // The layout leaves heights alone, so a row keeps its own: two sliders of 130 with the gap of
    // 16 take 276 in the same units. With height control or expansion on, a few sliders would be
    // stretched over the column.
    layout.SetChildControlHeight(false);
    layout.SetChildForceExpandHeight(false);
    layout.SetChildAlignment(engine::TextAnchor::UpperCenter);
    return column.transform();
}

// Gives a plain pointer without ownership, so the texture has to be kept alive elsewhere for as
// long as the pointer is used.
engine::Texture* IconTexture(Icon icon) { return style::IconSprite(icon, 128)->texture().get(); }

// The builder's objects, built at its first opening.
av::AvatarBuilder& BuildHeadBuilder() {
    // The configuration first: the head template's shapes are its blendshapes.
    // Off while wired: its components' OnEnable binds the buttons set below.
    auto& host = GameObject::Create("AvatarBuilder");
    host.SetActive(false);
    host.AddComponent<av::ConfigLoader>();
    // Read now: the host is off, so its Awake comes only after the template below is made.
    av::ConfigLoader::LoadConfig();
    auto& builder = host.AddComponent<av::AvatarBuilder>();
    auto& faces = host.AddComponent<av::FaceBuilderController>();
    auto& accessories = GameObject::Create("MorphAccessoryTemplates", &host.transform());
    // Must come before HeadTemplate below, which is given faces.morphs to work out the shapes the
    // head needs.
    FillHeadBuilderMorphs(faces.morphs, accessories);
    auto& history = host.AddComponent<av::FaceBuilderHistory>();
    history.faceBuilderController = &faces;
    builder.faceBuilderController = &faces;
    builder.history = &history;

    // The rig: the head at the origin on its own layer, the camera looking back at it.
    const int layer = engine::LayerMask::NameToLayer(kLayer);
    auto& setup = GameObject::Create("AvatarBuilderCameraSetup");
    // The camera hangs under this pivot at the head's centre, so turning the pivot swings the
    // camera around the head at an unchanged distance.
    auto& pivot = GameObject::Create("HeadBuilderPivot", &setup.transform());
    auto& cameraGo = GameObject::Create("HeadBuilderCamera", &pivot.transform());
    // The camera stands in front of the face at z = 0.42 and is turned by 180 degrees about y, so
    // that it looks back along z towards the origin.
    cameraGo.transform().SetLocalPosition({0, 0.01f, 0.42f});
    cameraGo.transform().SetLocalEulerAngles({0, 180, 0});
    auto& camera = AddHeadCamera(cameraGo, layer, 0.05f, 5);
    // One square texture feeds both the main picture and the morph panel's picture. Those are
    // square too, 960 and 820 a side, so the head is not stretched in either.
    auto& picture = engine::AssetStore::Create<engine::RenderTexture>(768, 768, 24);
    picture.SetName("HeadBuilderCameraTexture");
    picture.Create();
    camera.targetTexture = &picture;
    // As a child of the camera the light turns with it, so the side of the head being looked at
    // stays lit from the same angle.
    auto& light = GameObject::Create("HeadBuilderLight", &cameraGo.transform());
    light.transform().SetLocalEulerAngles({20, -20, 0});
    light.AddComponent<engine::Light>().intensity = 1.0f;
    auto& stage = GameObject::Create("HeadBuilderStage", &setup.transform());
    // The template hangs beside the stage and not in it; the stage receives the copies that
    // makeHead creates.
    GameObject& headTemplate = HeadTemplate(setup, faces.morphs);
    BuildHeadBuilderPreviews(host, headTemplate, layer);
    auto& cameraControl = setup.AddComponent<av::AvatarFaceBuilderCameraController>();
    cameraControl.Cam = &cameraGo.transform();
    cameraControl.cameraPivot = &pivot.transform();
    // The range has to contain the camera's starting distance: 0.42 lies between 0.3 and 0.6.
    cameraControl.minZ = 0.3f;
    cameraControl.maxZ = 0.6f;
    builder.cameraController = &cameraControl;
    builder.avatarBuilderCameraSetup = &setup;
    // With the rig off its camera renders nothing; the builder gets the rig as
    // avatarBuilderCameraSetup to switch it on.
    setup.SetActive(false);

    // Called after this function has returned, so it keeps references and a copy of the layer
    // number and captures no locals by reference. If the template or the stage is gone it returns
    // a default Head, and the caller must be ready for one without an object.
    faces.makeHead = [template_ = engine::Ref<GameObject>(&headTemplate),
                      stage = engine::Ref<GameObject>(&stage), layer] {
        av::FaceBuilderController::Head head;
        if (!template_ || !stage) return head;
        // The false keeps the template's local position, so the copy also sits at -1.68 under the
        // stage and its face lands on the origin.
        GameObject& copy = GameObject::Instantiate(*template_, &stage->transform(), false);
        copy.SetName("EditableHead");
        // A child does not take its parent's layer, so the whole tree is walked; a part left out
        // would stay on the template's layer. It is a std::function because the lambda has to call
        // itself by name.
        std::function<void(engine::Transform&)> setLayer = [&](engine::Transform& t) {
            t.gameObject().layer = layer;
            for (engine::Transform* child : t.children()) setLayer(*child);
        };
        setLayer(copy.transform());
        // Switched on only after the whole tree has its layer, so no part becomes active on a
        // different one.
        copy.SetActive(true);
        auto* controller = copy.GetComponent<av::AvatarFaceBuilderController>();
        auto& editable = copy.AddComponent<av::EditableHead>();
        editable.Bind(controller);
        head.object = &copy;
        // A plain pointer obtained from the copy's own component, so do not use it after the copy
        // is destroyed.
        head.weights = &editable.weights();
        // The capture replaces the raw controller pointer with a reference of the same name. A
        // material set after the head is destroyed, or on a head without a face renderer, is
        // ignored.
        head.setFaceMaterial =
            [controller = engine::Ref<av::AvatarFaceBuilderController>(controller)](engine::Material* m) {
                if (controller && controller->faceSMR) controller->faceSMR->SetSharedMaterial(m);
            };
        return head;
    };
    // Each newly created face passes its full set of blendshape weights to the history as the
    // starting point, so the steps that follow belong to this face and not to the one before it.
    faces.onFaceCreated = [h = engine::Ref<av::FaceBuilderHistory>(&history)](av::FaceWeights& face) {
        if (h) h->Begin(face.GetAllFaceBS());
    };
    // Registration comes first because the next line creates a material by this shader's name.
    av::RegisterFaceBuilderShaders();
    faces.materialPreset = &engine::AssetStore::Create<engine::Material>(av::kFaceBuilderShader);

    // The screens.
    auto& canvasGo = engine::CreateUIObject("HeadBuilderCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.sortingOrder = 11;
    canvas.insideSafeArea = true;
    style::Background(canvasGo, style::Palette::kScreen, 0);
    builder.canvas = &canvasGo;
    // A zero-sized, inactive parent for the cell, slider and tab patterns: nothing under it is
    // drawn or takes touches.
    auto& templates = Area("HeadBuilderTemplates", canvasGo, {0, 0}, {0, 0});
    templates.SetActive(false);
    av::PresetListItem& cell = CellTemplate(templates);
    av::UI::BSSlider& sliderTemplate = SliderTemplate(templates);

    // The head's picture, square, above the tabs.
    auto& previewArea = Area("HeadPreviewArea", canvasGo, {0, 0.38f}, {1, 0.9f});
    auto& preview = Place(Ui("HeadPreview", previewArea), 0.5f, 0.5f, 960, 960);
    preview.AddComponent<engine::RawImage>().texture = &picture;
    // The camera control gets the whole preview area, not just the 960 square in its middle.
    cameraControl.panel = engine::AsRectTransform(previewArea.transform());

    // Top bar.
    auto& bar = Area("TopBar", canvasGo, {0, 0.91f}, {1, 1});
    auto& exit = IconButton("Exit", bar, Icon::Close, 0.08f, 0.5f, style::Size::kIconButton, Tone::Control);
    auto& undo = IconButton("Undo", bar, Icon::Undo, 0.42f, 0.5f, style::Size::kIconButton, Tone::Control);
    auto& redo = IconButton("Redo", bar, Icon::Redo, 0.58f, 0.5f, style::Size::kIconButton, Tone::Control);
    auto& save = MakeButton("Save", bar, "Save", 0.86f, 0.5f, 240, style::Size::kButtonHeight, Tone::Accent);
    builder.saveButton = &save;
    // Both buttons get the same look component. Without an Image on the button, its normal colour
    // keeps the component's own default.
    auto undoRedo = [](engine::Button& button) {
        auto& look = button.gameObject().AddComponent<av::UndoRedoButtonAvatar>();
        look.button = &button;
        look.image = button.gameObject().GetComponent<engine::Image>();
        if (look.image) look.normalColor = look.image->color;
        look.disabledColor = look.normalColor;
        // The disabled colour is the normal one with its alpha scaled: 1 becomes 0.35 and 0.8
        // becomes 0.28.
        look.disabledColor.a *= 0.35f;
        return &look;
    };
    history.undoButton = undoRedo(undo);
    history.redoButton = undoRedo(redo);

    // Tabs.
    auto& tabs = host.AddComponent<av::AvatarHeadBuilderCategoryController>();
    auto& tabRow = Area("Tabs", canvasGo, {0.02f, 0.33f}, {0.98f, 0.38f});
    auto& tabLayout = tabRow.AddComponent<engine::HorizontalLayoutGroup>();
    tabLayout.SetChildAlignment(engine::TextAnchor::MiddleCenter);
    tabLayout.SetSpacing(Units(8));
    tabs.tabTemplate = &TabTemplate(templates);
    tabs.container = &tabRow.transform();

    // The builder panel: parts, a part's options, its sliders.
    auto& panel = Area("FaceBuilderPanel", canvasGo, {0, 0}, {1, 0.33f});
    panel.SetActive(false);
    auto& partsPanel = Area("PartsPanel", panel, {0, 0}, {1, 1});
    auto& parts = host.AddComponent<av::FaceBuilderPartsController>();
    parts.cellTemplate = &cell;
    parts.container = &CellGrid("Parts", partsPanel, {0.04f, 0.05f}, {0.96f, 0.95f}, 250);
    parts.panel = &partsPanel;
    for (Icon icon : {Icon::Account, Icon::Eye, Icon::Edit, Icon::Size, Icon::Sound, Icon::Masks})
        parts.icons.push_back(IconTexture(icon));
    // The options and the sliders use the same lower 80% of the panel, so only one of them should
    // be on at a time. The top 20% is left for the Back and Advanced buttons, centred at 0.9.
    auto& optionsPanel = Area("OptionsPanel", panel, {0, 0}, {1, 0.8f});
    optionsPanel.SetActive(false);
    auto& options = host.AddComponent<av::FaceBuilderFaceOptionsController>();
    options.optionsPanel = &optionsPanel;
    options.optionsContainer = &CellGrid("Options", optionsPanel, {0.04f, 0.05f}, {0.96f, 0.95f}, 230);
    options.cellTemplate = &cell;
    auto& back = MakeButton("Back", panel, Shows(Icon::Back, "Back"), 0.15f, 0.9f, 240, 110);
    back.gameObject().SetActive(false);
    auto& advanced = MakeButton("Advanced", panel, "Advanced", 0.8f, 0.9f, 320, 110);
    advanced.gameObject().SetActive(false);
    options.backButton = &back;
    options.advancedButton = &advanced;
    options.faceBuilderController = &faces;
    options.faceBuilderPartsController = &parts;
    options.history = &history;
    options.builderPanel = &panel;
    // Parts and options point at each other, so this link can be set only once both components
    // exist.
    parts.faceBuilderFaceOptionsController = &options;
    auto& slidersPanel = Area("SlidersPanel", panel, {0, 0}, {1, 0.8f});
    slidersPanel.SetActive(false);
    auto& sliders = host.AddComponent<av::FaceBuilderAdwancedBSController>();
    sliders.slidersPanel = &slidersPanel;
    sliders.sliderTemplate = &sliderTemplate;
    sliders.container = &Column("Sliders", slidersPanel, {0.05f, 0.02f}, {0.95f, 0.98f});
    sliders.faceBuilderController = &faces;
    sliders.history = &history;
    options.faceBuilderAdwancedBSController = &sliders;
    // The history reports a restored option through this callback, so after an undo or redo the
    // grid's selection follows the face.
    history.onOptionRestored = [o = engine::Ref<av::FaceBuilderFaceOptionsController>(&options)](
                                   av::FacePart part, int64_t id) {
        if (o) o->UpdateSelection(part, id);
    };
    tabs.faceBuilderPanel = &panel;
    tabs.faceBuilderPartsController = &parts;
    tabs.faceOptionsController = &options;
    tabs.faceBuilderAdwancedBSController = &sliders;
    builder.faceOptionsController = &options;
    builder.faceBuilderPartsController = &parts;

    // The morph panel, over the lower screen with its own preview area.
    auto& morphPanel = Panel("MorphPanel", canvasGo);
    style::Background(morphPanel, style::Palette::kScreen, 0);
    auto& morphPreviewArea = Area("MorphPreviewArea", morphPanel, {0, 0.45f}, {1, 0.9f});
    // A second picture of the same render texture, so the morph panel needs no camera of its own.
    Place(Ui("MorphPreview", morphPreviewArea), 0.5f, 0.5f, 820, 820)
        .AddComponent<engine::RawImage>()
        .texture = &picture;
    cameraControl.morphCPabel = engine::AsRectTransform(morphPreviewArea.transform());
    auto& morphs = host.AddComponent<av::FaceBuilderMorphController>();
    morphs.panel = &morphPanel;
    morphs.cellTemplate = &cell;
    morphs.container = &CellGrid("Morphs", morphPanel, {0.04f, 0.02f}, {0.96f, 0.33f}, 170);
    morphs.sliderTemplate = &sliderTemplate;
    // The slider fits in the gap between the morph grid, which ends at 0.33, and the preview,
    // which starts at 0.45.
    morphs.sliderHolder = &Column("MorphSliderHolder", morphPanel, {0.05f, 0.34f}, {0.95f, 0.44f});
    morphs.closeButton = &IconButton("MorphClose", morphPanel, Icon::Close, 0.08f, 0.95f,
                                     style::Size::kIconButton, Tone::Control);
    auto& morphDone =
        MakeButton("MorphDone", morphPanel, Shows(Icon::Check, "Done"), 0.85f, 0.95f, 240, 110, Tone::Accent);
    // Done is bound here and just hides the panel, while the cross above is handed to the
    // controller without a handler.
    morphDone.onClick.Add([m = engine::Ref<av::FaceBuilderMorphController>(&morphs)] {
        if (m) m->HidePanel();
    });
    morphs.cameraController = &cameraControl;
    morphs.avatarBuilder = &builder;
    morphs.faceBuilderController = &faces;
    // The face builder reads the slider through this callback and gets 0 when the morph controller
    // is gone.
    faces.morphSliderValue = [m = engine::Ref<av::FaceBuilderMorphController>(&morphs)] {
        return m ? m->GetMorphValue() : 0.0f;
    };
    tabs.faceBuilderMorphController = &morphs;
    builder.faceBuilderMorphController = &morphs;

    // The type panel: genders and morphs, then a gender's presets.
    auto& typePanel = Panel("TypePanel", canvasGo);
    style::Background(typePanel, style::Palette::kScreen, 0);
    Label("TypeTitle", typePanel, 0.5f, 0.9f, "Choose a type", style::Size::kTitle).alignment =
        engine::TextAnchor::MiddleCenter;
    auto& presets = host.AddComponent<av::PresetLoader>();
    presets.typeSelectPanel = &typePanel;
    presets.builderPanel = &panel;
    presets.closeButton = &IconButton("TypeClose", typePanel, Icon::Close, 0.08f, 0.95f,
                                      style::Size::kIconButton, Tone::Control);
    presets.cellTemplate = &cell;
    presets.container = &CellGrid("Types", typePanel, {0.04f, 0.05f}, {0.96f, 0.84f}, 260);
    for (Icon icon : {Icon::Account, Icon::Account, Icon::Account}) presets.gTex.push_back(IconTexture(icon));
    presets.faceBuilderController = &faces;
    presets.morphController = &morphs;
    presets.faceBuilderPartsController = &parts;
    presets.categoryController = &tabs;
    presets.avatarBuilder = &builder;
    // Despite its name, this field takes the camera control component and not the pivot's
    // transform.
    presets.cameraPivot = &cameraControl;
    tabs.presetLoader = &presets;
    builder.presetLoader = &presets;

    // The exit question.
    auto& exitQuestion = Panel("ExitQuestion", canvasGo);
    style::Background(exitQuestion, {0, 0, 0, 0.6f}, 0);
    auto& box = Place(Ui("Box", exitQuestion), 0.5f, 0.5f, 900, 520);
    style::PanelLook(box);
    style::AddText(Area("Question", box, {0.05f, 0.45f}, {0.95f, 0.95f}), "Text",
                   "Leave the head builder? The head you made is not kept.", style::Size::kBody);
    auto& yes = MakeButton("Yes", box, "Leave", 0.28f, 0.2f, 340, 120, Tone::Danger);
    auto& no = MakeButton("No", box, "Stay", 0.72f, 0.2f, 340, 120);
    // The question is hidden before the builder closes. The canvas is built once and used again,
    // so a question left on would still be there at the next opening.
    yes.onClick.Add(
        [b = engine::Ref<av::AvatarBuilder>(&builder), q = engine::Ref<GameObject>(&exitQuestion)] {
            if (q) q->SetActive(false);
            if (b) b->CloseAvatarBuilder();
        });
    no.onClick.Add([q = engine::Ref<GameObject>(&exitQuestion)] {
        if (q) q->SetActive(false);
    });
    // The top bar's cross goes to this component and not to the builder, so leaving passes through
    // the question first.
    auto& exitPanel = host.AddComponent<av::ExitPanel>();
    exitPanel.exitButton = &exit;
    exitPanel.exitPanel = &exitQuestion;
    // Has to run before the two calls below: it creates the one colour panel, which the makeup
    // builder extends, and sets builder.colorPickerController, which the hair builder's call
    // dereferences.
    auto& colourPanel = BuildHeadBuilderColours({host, canvasGo, bar, builder, faces, options, parts, exitPanel});
    // The values fill the struct by position. Host, canvas and panel have the same type, so
    // swapping two of them would still compile and put objects under the wrong parent.
    BuildHeadBuilderLooks({host, canvasGo, panel, cell, sliderTemplate, faces, tabs, colourPanel, &CellGrid, &Column});
    BuildHeadBuilderHair({host, panel, cell, faces, tabs, morphs, cameraControl, *builder.colorPickerController});

    // The texture packs' download panel.
    auto& downloadGo = Panel("HeadBuilderDownload", canvasGo);
    style::Background(downloadGo, {0, 0, 0, 0.7f}, 0);
    auto& download = downloadGo.AddComponent<Velmorant::UI::DownloadPanel>();
    style::AddText(Area("Title", downloadGo, {0.1f, 0.55f}, {0.9f, 0.65f}), "Text",
                   "Downloading the head builder's pictures", style::Size::kBody);
    auto& bar2 = Place(Ui("Progress", downloadGo), 0.5f, 0.5f, 800, 40);
    style::Background(bar2, style::Palette::kControl, 10);
    download.progresSlider = &bar2.AddComponent<engine::Slider>();
    // The slider only displays progress, so it is closed to the finger.
    download.progresSlider->SetInteractable(false);
    download.cancelButton = &MakeButton("Cancel", downloadGo, "Cancel", 0.5f, 0.4f, 300, 120);
    auto& loader = host.AddComponent<av::TextureLoader>();
    loader.downloadPanel = &download;
    // The loader ends in one of three ways: ready packages lead to the type panel, a connection
    // error shows a message and closes the builder, and a cancelled download closes it without a
    // message.
    loader.onPackagesReady = [p = engine::Ref<av::PresetLoader>(&presets)] {
        if (p) p->ShowPanel(true, true);
    };
    loader.onConnectionError = [b = engine::Ref<av::AvatarBuilder>(&builder)] {
        if (b) {
            // The message belongs to a canvas of its own, so closing the builder on the next line
            // does not take it off the screen.
            b->ShowConnectionError();
            b->CloseAvatarBuilder();
        }
    };
    loader.onCancelled = [b = engine::Ref<av::AvatarBuilder>(&builder)] {
        if (b) b->CloseAvatarBuilder();
    };
    builder.tLoader = &loader;

    // Loading and messages, over everything of the builder.
    auto& loading = Panel("LoadingPanel", canvasGo);
    style::Background(loading, {0, 0, 0, 0.55f}, 0);
    style::AddText(loading, "Text", "Loading…", style::Size::kTitle);
    builder.loadingPanel = &loading;
    // Set before the account is wired at the end, because WireHeadBuilderAccount skips a builder
    // that has no save panel.
    builder.savePanel = &BuildSaveForm(canvasGo);
    // The messages outlive the builder's canvas: the connection error and "Upload started." come as it closes.
    auto& messagesGo = engine::CreateUIObject("HeadBuilderMessages");
    auto& messages = messagesGo.AddComponent<engine::Canvas>();
    // One above the builder's canvas at 11, so the messages are drawn over it.
    messages.sortingOrder = 12;
    messages.insideSafeArea = true;
    builder.emcConnectionError = &Popup("ConnectionError", messagesGo, "Connection error. Please try again.");
    builder.emcUploadStarted = &Popup("UploadStarted", messagesGo);
    if (SceneSettings::Current().debugPanels)
        BuildHeadBuilderDebugList(host, canvasGo, previewArea, faces, sliderTemplate);
    canvasGo.SetActive(false);
    // Activating the host lets its components wake and bind their buttons, so it has to stay
    // behind the assignments above; a button set later would be missed by that binding.
    host.SetActive(true);
    // The account may not exist yet, in which case the save form stays unwired until
    // WireHeadBuilderAccount is called with one.
    if (auto* account = GameObject::FindObjectOfType<Backend::AccountControll>(true))
        WireHeadBuilderAccount(*account);
    return builder;
}

}  // namespace

void BuildHeadBuilderObjects(ModeController& modes) {
    // The lambda is mutable because it keeps the builder between calls. An empty reference first
    // looks for an existing builder, including a switched-off one, and builds only if none is
    // found; if the builder has been destroyed since, the same steps run again.
    modes.editors.openAvatarBuilder = [built = engine::Ref<av::AvatarBuilder>()]() mutable {
        if (!built) built = GameObject::FindObjectOfType<av::AvatarBuilder>(true);
        if (!built) built = &BuildHeadBuilder();
        built->OpenAvatarBuilder();
    };
}

// Can be called whether or not the builder has been built: without a builder or its save panel it
// does nothing, and BuildHeadBuilder makes the same call itself when it finds an account.
void WireHeadBuilderAccount(Backend::AccountControll& account) {
    auto* builder = GameObject::FindObjectOfType<av::AvatarBuilder>(true);
    if (builder && builder->savePanel) WireSaveFormAccount(*builder->savePanel, account);
}

}  // namespace app::scenes
