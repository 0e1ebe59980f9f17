/*
 * Assembles the capture side of the app in code: the camera screen with its shutter and recorders,
 * the editor that opens after a capture, and the sharing page. Small layout helpers create
 * rectangles, and the builders add components to them and store pointers to these in the
 * controllers' fields, so the hierarchy and the wiring are made together. Data later flows through
 * the controllers' events, to which the builders attach small handlers. Order matters within a
 * builder: an object must exist before a field can point to it, and layers are assigned after the
 * controls have been built.
 */
#include "app/scenes/capture_objects.h"
#include "app/scenes/crop_screen_objects.h"
#include "app/scenes/sticker_picker_objects.h"
#include "app/scenes/layers.h"

#include "app/scenes/scene_settings.h"
#include "app/scenes/ui_build.h"

#include "capture/editor/cancel_button_script.h"
#include "capture/editor/elements/sticker_postprocess.h"
#include "capture/editor/elements/text_postprocess.h"
#include "capture/editor/elements/video_sticker_postprocess.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/cropp_video_controller.h"
#include "capture/editor/postprocess_croppimg_manager.h"
#include "capture/editor/video_cropping_controller.h"
#include "engine/gui/slider.h"
#include "capture/editor/stickers_panel_controller.h"
#include "capture/editor/test_img_cropping.h"
#include "capture/editor/text_panel.h"
#include "capture/export/ffmpeg_bridge.h"
#include "capture/export/save_button.h"
#include "capture/photo/photo_taking_controller.h"
#include "capture/shutter/recording_button.h"
#include "capture/video/recording_controller.h"
#include "capture/video/recording_panel_activator.h"
#include "capture/video/replay_cam.h"
#include "capture/video/video_recording_controller.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/physics/layer_mask.h"
#include "platform/ar/ar_camera_background.h"
#include "engine/gfx/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/font.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/image.h"
#include "engine/gui/input_field.h"
#include "engine/gui/outline.h"
#include "engine/gui/shadow.h"
#include "engine/gui/toggle.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/media/video_player.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "shell/onboarding/onbording_videos.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/sharing/sharing_tabs.h"
#include "ui/input/custom_input_field.h"
#include "ui/input/graphic_raycaster_layer.h"
#include "ui/input/mobile_input_manager.h"

using engine::GameObject;
using engine::RectTransform;

namespace app::scenes {
namespace {
GameObject& Ui(const char* name, GameObject& parent) { return engine::CreateUIObject(name, &parent.transform()); }

// The result is dereferenced unchecked, so the object must have a rectangle transform, as the ones
// from Ui do.
RectTransform& Rect(GameObject& go) { return *engine::AsRectTransform(go.transform()); }

// Stretches the rectangle over its parent.
GameObject& Fill(GameObject& go) {
    // Anchors on opposite corners with zero offsets leave no size of its own to the rectangle, so
    // it follows the parent when that is resized. Returning the object lets calls nest, as in
    // Fill(Ui(...)).
    auto& rect = Rect(go);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    return go;
}

// Sizes below are laid out for a screen 1920 pixels high and scaled to the device's.
float Units(float size) { return size * static_cast<float>(engine::Screen::height()) / 1920.0f; }

// A soft drop shadow under a text the user puts on the picture, so that any colour stays readable on
// a picture of the same colour, on the screen and in the saved picture alike (exports draw it as shown).
void ReadableOnPicture(GameObject& text) {
    auto& shadow = text.AddComponent<engine::Shadow>();
    // Black at 60 percent. The distance goes right and down, and scales with the screen: 3 pixels
    // at a height of 1920, 1.5 at 960.
    shadow.effectColor = engine::Color{0, 0, 0, 0.6f};
    shadow.effectDistance = {Units(3), -Units(3)};
}

// A rectangle of the given size whose centre sits at (x, y) as fractions of the parent.
GameObject& Place(GameObject& go, float x, float y, float width, float height) {
    // Both anchors meet in one point, so the size delta is the whole size. Width and height are
    // both scaled by the screen's height, which keeps proportions: 300 by 150 becomes 200 by 100
    // pixels on a screen 1280 high. On a narrow screen a wide rectangle may therefore take up a
    // larger share of the width.
    auto& rect = Rect(go);
    rect.SetAnchorMin({x, y});
    rect.SetAnchorMax({x, y});
    rect.SetSizeDelta({Units(width), Units(height)});
    rect.SetAnchoredPosition({0, 0});
    return go;
}

using ui::Icon;
using ui::IconButton;
using ui::MakeButton;
using ui::Shows;
using ui::Tone;
namespace style = ui::style;

// Puts the object and everything below it on a layer.
void OnLayer(GameObject& go, int layer) {
    // The walk reaches just the children present at the time of the call; anything attached later
    // keeps its own layer. Call it once the subtree is complete.
    go.layer = layer;
    for (engine::Transform* child : go.transform().children()) OnLayer(child->gameObject(), layer);
}

// Switches the object off and hands it back, so that hiding can be wrapped around its creation.
// Components can still be added afterwards, and several callers do so.
GameObject& Hidden(GameObject& go) {
    go.SetActive(false);
    return go;
}

// The shutter at the bottom of the camera screen: a round button that slides up its track.
RecordingButton& BuildShutter(GameObject& panel) {
    // Place centres the rectangle on the panel's bottom edge; the pivot at the bottom and the lift
    // of 96 units then stand it wholly above that edge. The knob is 240 units high in a track of
    // 560, which leaves 320 units above it for the slide.
    auto& shutter = Place(Ui("Shutter", panel), 0.5f, 0, 240, 560);
    Rect(shutter).SetPivot({0.5f, 0});
    Rect(shutter).SetAnchoredPosition({0, Units(96)});
    auto& button = shutter.AddComponent<RecordingButton>();
    auto& track = Ui("Track", shutter);
    Fill(track);
    button.recordingButtonParentRectTransform = &Rect(track);
    auto& knob = Ui("RecordingButton", track);
    auto& knobRect = Rect(knob);
    knobRect.SetAnchorMin({0.5f, 0});
    knobRect.SetAnchorMax({0.5f, 0});
    knobRect.SetPivot({0.5f, 0});
    knobRect.SetSizeDelta({Units(240), Units(240)});
    auto& knobImage = knob.AddComponent<engine::Image>();
    // The handler sits on the knob, whose own image takes the touches. The ring and the centre lie
    // over it with raycastTarget off, otherwise they would catch the press in its place.
    button.recordingButton = &knob.AddComponent<PointerHandler>();
    auto& ring = Fill(Ui("Ring", knob));
    button.recordingButtonOutline = &ring.AddComponent<engine::Image>();
    button.recordingButtonOutline->raycastTarget = false;
    auto& centre = Place(Ui("Center", knob), 0.5f, 0.5f, 180, 180);
    button.photoBtnCenter = &centre.AddComponent<engine::Image>();
    button.photoBtnCenter->raycastTarget = false;
    // Styles the three images together, so all of them have to exist by now.
    style::ShutterLook(knobImage, *button.recordingButtonOutline, *button.photoBtnCenter);
    button.clickedColor = engine::Color{1, 0.2f, 0.2f, 1};
    button.StopIcon = &Hidden(Place(Ui("StopIcon", knob), 0.5f, 0.5f, 80, 80));
    style::AddIcon(*button.StopIcon, Icon::Stop, 1.0f, style::Palette::kDanger);
    auto& lock = Hidden(Place(Ui("Lock", shutter), 0.5f, 1, 100, 100));
    button.lockImage = &lock.AddComponent<engine::Image>();
    // The icon is requested at the pixel size it is shown at, 100 units scaled to the device, so
    // it need not be stretched. The arrow below does the same with its width of 60.
    button.lockImage->SetSprite(style::IconSprite(Icon::Lock, static_cast<int>(Units(100))));
    button.lockImage->raycastTarget = false;
    auto& arrow = Hidden(Place(Ui("LockArrow", shutter), 0.5f, 0.75f, 60, 100));
    button.lockArrow = &arrow.AddComponent<engine::Image>();
    button.lockArrow->SetSprite(style::IconSprite(Icon::ArrowUp, static_cast<int>(Units(60))));
    button.lockArrow->raycastTarget = false;
    // The watermark belongs to the panel and not to the shutter, since it is positioned over the
    // whole screen. Its controller sits on this active container while the visible part is a
    // hidden child, so the mark can be switched without switching off the controller.
    auto& watermark = Fill(Ui("Watermark", panel));
    // At the top's centre, clear of the account and option buttons at the corners.
    auto& mark = Hidden(Place(Ui("Mark", watermark), 0.5f, 0.955f, 360, 80));
    auto& markText = mark.AddComponent<engine::Text>();
    markText.SetText("Velmorant Ostrel");
    markText.SetFontSize(style::TextPixels(style::Size::kCaption));
    markText.color = style::Palette::kText;
    markText.raycastTarget = false;
    button.watermark = &watermark.AddComponent<WatermarkController>();
    button.watermark->view = &mark;
    return button;
}
// Longest text a text element takes.
constexpr int kTextCharacterLimit = 500;

// The text style panel above the editor's controls: buttons opening the colour list (text or
// outline) and the font list, and the two lists of toggles it builds.
void BuildTextPanel(GameObject& ui, GameObject& addTextButton) {
    // The controller goes on an object of its own at the top of the scene, while the panel it
    // shows and hides is under the editor's interface. Hiding the panel therefore doesn't
    // deactivate the controller. Both objects carry the same name, so a search by name would be
    // ambiguous.
    auto& panelGo = Hidden(Place(Ui("TextPanel", ui), 0.5f, 0.22f, 1000, 200));
    auto& panel = GameObject::Create("TextPanel").AddComponent<TextPanel>();
    panel.panel = &panelGo;
    panel.addTextButton = &addTextButton;
    // A separate object from the panel, so the row of buttons can be visible while the lists are
    // closed. At a width of 1000 the three buttons are centred at 200, 500 and 800 units.
    auto& buttons = Hidden(Place(Ui("StyleButtons", ui), 0.5f, 0.33f, 1000, 120));
    panel.colorFontsButtons = &buttons;
    panel.openTextColorButton = &IconButton("TextColor", buttons, Icon::Palette, 0.2f, 0.5f, 112);
    panel.outlineButton = &IconButton("OutlineColor", buttons, Icon::Outline, 0.5f, 0.5f, 112);
    panel.openTextFontButton = &IconButton("Font", buttons, Icon::Font, 0.8f, 0.5f, 112);
    // Small swatches of the chosen colours at the buttons' corners.
    auto swatch = [](engine::Button& button) {
        // The swatch is a child of its button and ignores touches, so a press on it still reaches
        // the button. The returned pointer is to a component that belongs to the scene object.
        auto& go = Place(Ui("Swatch", button.gameObject()), 0.85f, 0.15f, 36, 36);
        auto& image = go.AddComponent<engine::Image>();
        image.SetSprite(style::DiscSprite(static_cast<int>(Units(36))));
        image.raycastTarget = false;
        return &image;
    };
    panel.textColorButtonImage = swatch(*panel.openTextColorButton);
    panel.outlineColoeButtonImage = swatch(*panel.outlineButton);

    // The colour and font lists fill the same rectangle, so one of them should be visible at a
    // time. Colours start active and fonts hidden, which makes colours the list seen when the
    // panel first opens unless the controller switches them.
    auto& colors = Fill(Ui("Colors", panelGo));
    panel.colorsPanel = &colors;
    panel.colorToggleParent = &colors.AddComponent<engine::ToggleGroup>();
    auto& colorGrid = colors.AddComponent<engine::GridLayoutGroup>();
    // Seven colours at 110 units need 770 of the panel's 1000, so they fit in one row before any
    // spacing.
    colorGrid.SetCellSize({Units(110), Units(110)});
    auto& fontsGo = Hidden(Fill(Ui("Fonts", panelGo)));
    panel.fontsPanel = &fontsGo;
    panel.fontToggleParent = &fontsGo.AddComponent<engine::ToggleGroup>();
    auto& fontGrid = fontsGo.AddComponent<engine::GridLayoutGroup>();
    // Cells the size of the toggle's look, apart by the style's spacing.
    fontGrid.SetCellSize({Units(180), Units(90)});
    fontGrid.SetSpacing({Units(style::Size::kSpacing) / 2, Units(style::Size::kSpacing) / 2});
    fontGrid.SetChildAlignment(engine::TextAnchor::UpperCenter);
    // Lets a list stand with no toggle on, for instance before the user has picked anything.
    panel.colorToggleParent->allowSwitchOff = true;
    panel.fontToggleParent->allowSwitchOff = true;

    // Only this parent is inactive; the two templates below are active themselves. They stay out
    // of sight here, while a copy placed under an active parent needs no activation of its own.
    auto& templates = Hidden(Ui("StyleTemplates", panelGo));
    auto& colorToggle = Place(Ui("ColorToggle", templates), 0.5f, 0.5f, 90, 90);
    colorToggle.AddComponent<engine::Image>().SetSprite(style::DiscSprite(static_cast<int>(Units(90))));
    colorToggle.AddComponent<engine::Toggle>();
    panel.colorToggleTemplate = &colorToggle;
    auto& fontToggle = Place(Ui("FontToggle", templates), 0.5f, 0.5f, 180, 90);
    style::Background(fontToggle, style::Palette::kControl);
    fontToggle.AddComponent<engine::Toggle>();
    // A name of two words takes two lines ("Serif" over "Condensed").
    auto& label = Fill(Ui("Label", fontToggle));
    auto& labelText = label.AddComponent<engine::Text>();
    labelText.SetFontSize(style::TextPixels(style::Size::kCaption));
    labelText.ellipsis = true;
    labelText.alignment = engine::TextAnchor::MiddleCenter;
    labelText.color = engine::Color::white;
    labelText.raycastTarget = false;
    panel.fontToggleTemplate = &fontToggle;

    panel.colors = {engine::Color::white, engine::Color::black, engine::Color{1, 0, 0, 1}, engine::Color{1, 0.85f, 0, 1},
                    engine::Color{0, 0.8f, 0.2f, 1}, engine::Color{0, 0.4f, 1, 1}, engine::Color{0.7f, 0.2f, 0.9f, 1}};
    for (engine::Font* font : engine::Font::CreateDejaVuFonts()) panel.fonts.emplace_back(font);
}
}  // namespace

// Builds the editor with its panels hidden and returns the controller, which the scene owns. The
// given camera must outlive the editor, because the controller keeps a pointer to it for two
// roles. Controls go under one subtree and the picture with its elements under another, so that
// they can be hidden and layered separately.
PostprocessController& BuildPostprocessEditor(engine::Camera& overlaysCamera) {
    auto& canvasGo = engine::CreateUIObject("PostprocessCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    // The canvases are stacked by this number: the editor at 10, the sharing page at 14 and the
    // capture's blocking panel at 20. A new screen has to pick its value with these in mind.
    canvas.sortingOrder = 10;
    // Its rectangles stand in the world in screen pixels, so the editor's camera can render the
    // picture with its stickers.
    canvas.renderMode = engine::Canvas::RenderMode::WorldSpace;
    canvasGo.layer = kEditorLayer;
    auto& editorGo = GameObject::Create("PostprocessController");
    auto& editor = editorGo.AddComponent<PostprocessController>();
    editor.upperBorder = 0.1f;
    editor.downBorder = 0.15f;
    editor.leftBorder = 0.02f;
    editor.rightBorder = 0.02f;

    auto& panel = Hidden(Fill(Ui("PostprocessPanel", canvasGo)));
    editor.postprocessPanel = &panel;
    // Siblings created later are drawn over earlier ones, so the order here is the stacking order:
    // background, shade, previews and, last, the elements. Moving Elements up would put stickers
    // and texts behind the picture.
    auto& background = Fill(Ui("Background", panel));
    editor.backgound = &background.AddComponent<engine::RawImage>();
    editor.bg1 = &background;
    editor.bg2 = &Hidden(Fill(Ui("BackgroundShade", panel)));
    editor.previewImage = &Hidden(Ui("Preview", panel)).AddComponent<engine::Image>();
    editor.gifImage = &Hidden(Ui("GifPreview", panel)).AddComponent<engine::Image>();
    auto& player = Hidden(Ui("VideoPreview", panel));
    // The raw image and the player share one object, so switching that object shows or hides both.
    player.AddComponent<engine::RawImage>();
    editor.previewPlayer = &player.AddComponent<engine::VideoPlayer>();
    editor.gifPlayer = &Hidden(Ui("GifPlayer", panel));
    auto& elements = Fill(Ui("Elements", panel));
    editor.parentForPostprocessElements = &Rect(elements);

    auto& ui = Hidden(Fill(Ui("PostprocessUI", canvasGo)));
    ui.AddComponent<style::SafeAreaFitter>();  // the picture spans the screen, the controls its safe area
    editor.postprocessUI = &ui;
    // Across the screen's width within its margins, so Cancel and Save keep to the sides at any width.
    auto& controls = Hidden(Place(Ui("ControlPanel", ui), 0.5f, 0.06f, 1000, 160));
    // These three calls replace the rectangle that Place set. With the anchors at both sides, the
    // width in the size delta is a difference from the parent: a margin of 40 units, say, makes it
    // the parent's width less 80. The vertical anchors still coincide, so 160 remains a plain
    // height.
    Rect(controls).SetAnchorMin({0, 0.06f});
    Rect(controls).SetAnchorMax({1, 0.06f});
    Rect(controls).SetSizeDelta({-2 * Units(style::Size::kMargin), Units(160)});
    editor.postprocessControllPanel = &controls;
    auto& tools = Fill(Ui("Tools", ui));
    // Only what is under Tools vanishes with the hidable panel. Controls that must survive that
    // belong directly under the interface object.
    editor.hidablePanel = &tools;
    editor.addStickerButton = &IconButton("AddSticker", tools, Icon::Sticker, 0.62f, 0.95f);
    editor.addTextButton = &IconButton("AddText", tools, Icon::Text, 0.76f, 0.95f);
    // Shown while an element is selected, also when the tools are hidden.
    editor.deleteActivePostProcElButton = &IconButton("Delete", ui, Icon::Trash, 0.38f, 0.95f, 128, Tone::Danger);
    editor.deleteActivePostProcElButton->gameObject().SetActive(false);
    editor.deactivatePostProcElButton = &IconButton("Deselect", ui, Icon::Check, 0.9f, 0.95f);
    editor.deactivatePostProcElButton->gameObject().SetActive(false);

    auto& saveGo = Place(Ui("Save", controls), 0.8f, 0.5f, 240, 120);
    auto& save = saveGo.AddComponent<SaveButton>();
    save.saveButton = &MakeButton("SaveButton", saveGo, "Save", 0.5f, 0.5f, 240, 120, Tone::Accent);
    // Placed relative to the Save button's box of 240 by 120, with fractions beyond 1 reaching
    // outside it. The centre is 2.6 * 120 = 312 units above the box's bottom, so a menu 300 high
    // starts at 162 and leaves 42 units above the button. Horizontally it is centred 48 units from
    // the box's left edge, so it extends mostly to the left.
    auto& menu = Hidden(Place(Ui("SaveMenu", saveGo), 0.2f, 2.6f, 560, 300));
    style::PanelLook(menu);
    save.saveButtonPanel = &menu;
    save.cancelButton = &IconButton("MenuCancel", menu, Icon::Close, 0.88f, 0.8f, 88, Tone::Control);
    save.gifButton = &MakeButton("Gif", menu, Shows(Icon::Gif, "GIF"), 0.3f, 0.4f, 200, 170);
    save.videoButton = &MakeButton("Video", menu, Shows(Icon::Video, "Video"), 0.7f, 0.4f, 200, 170);
    // The bars under the two choices show which format is selected. Video's bar starts visible and
    // GIF's hidden; this pair must agree with the format the save button starts with.
    save.gifSeletor = &Hidden(Place(Ui("GifMark", menu), 0.3f, 0.08f, 60, 10));
    save.videoSeletor = &Place(Ui("VideoMark", menu), 0.7f, 0.08f, 60, 10);
    for (auto* mark : {save.gifSeletor.get(), save.videoSeletor.get()}) style::Background(*mark, style::Palette::kAccent, 4);
    editor.saveButton = &save;

    auto& cancel = IconButton("Cancel", controls, Icon::Close, 0.12f, 0.5f, 128, Tone::OnPicture);
    auto& cancelScript = cancel.gameObject().AddComponent<CancelButtonScript>();
    cancelScript.saveButton = &save;

    // The progress text and the waiting panel are children of the canvas, not of the interface
    // object, so they can be shown while the controls are hidden.
    auto& progress = Hidden(Place(Ui("Progress", canvasGo), 0.5f, 0.5f, 800, 100));
    editor.progressText = &progress.AddComponent<engine::Text>();
    editor.progressText->SetFontSize(style::TextPixels(style::Size::kBody));
    editor.progressText->color = style::Palette::kText;
    editor.progressText->alignment = engine::TextAnchor::MiddleCenter;
    editor.waitingPanel = &Hidden(Fill(Ui("WaitingPanel", canvasGo)));

    auto& crop = GameObject::Create("PostprocessCroppimgManager").AddComponent<PostprocessCroppimgManager>();
    crop.croppingButton = &Hidden(IconButton("Crop", tools, Icon::Crop, 0.9f, 0.85f).gameObject());
    crop.imageCropper = &GameObject::Create("ImageCropper").AddComponent<TestImgCropping>();
    editor.postprocessCroppimgManager = &crop;
    // The video trim panel of the same screen family: two sliders, hidden until a trim starts.
    auto& trim = Hidden(Fill(Ui("VideoCroppingPanel", canvasGo)));
    auto& trimmer = trim.AddComponent<CroppVideoController>();
    // Makes one slider of the trim panel; the two differ in height and in the member function that
    // hears their changes. The listener keeps the trimmer's address, and the sliders are children
    // of the trimmer's object, so they belong to the same subtree.
    auto slider = [&](const char* name, float y, void (CroppVideoController::*handler)(float)) {
        auto& go = Place(Ui(name, trim), 0.5f, y, 900, 60);
        go.AddComponent<engine::Image>();
        auto& s = go.AddComponent<engine::Slider>();
        s.onValueChanged.Add(&trimmer, handler);
        return &s;
    };
    trimmer.minSlider = slider("StartSlider", 0.2f, &CroppVideoController::MinValueChange);
    trimmer.maxSlider = slider("EndSlider", 0.12f, &CroppVideoController::MaxValueChange);
    // The controller lives outside the panel it opens, so it stays active while the panel is
    // hidden.
    GameObject::Create("VideoCroppingController").AddComponent<VideoCroppingController>().croppingPanel = &trim;
    // Needs the interface object and the add-text button made above. It also has to run before the
    // layer is assigned below, because it adds controls under the interface object that must get
    // that layer too.
    BuildTextPanel(ui, editor.addTextButton->gameObject());
    BuildStickerPicker(canvasGo, editor);

    // Element templates, kept inactive.
    auto& templates = Hidden(Ui("ElementTemplates", canvasGo));
    // Builds one template. The tag's value is never read, only its type, which selects the
    // component to add. The branches are "if constexpr" so that each can use members that only its
    // own element type has; the branches for other types are not instantiated.
    auto element = [&](const char* name, auto tag) -> GameObject& {
        using T = decltype(tag);
        auto& go = Place(Ui(name, templates), 0.5f, 0.5f, 300, 300);
        auto& e = go.AddComponent<T>();
        e.outlineActiveElement = &Hidden(Fill(Ui("Outline", go)));
        if constexpr (std::is_same_v<T, StickerPostprocess>) go.AddComponent<engine::Image>();
        if constexpr (std::is_same_v<T, VideoStickerPostprocess>) {
            e.rawImage = &Fill(Ui("Frames", go)).AddComponent<engine::RawImage>();
            auto& loader = Place(Ui("Loader", go), 0.5f, 0.5f, 120, 120).AddComponent<engine::Image>();
            // A filled image at amount 0 draws nothing, so the loader is invisible until progress
            // is set. It ignores touches because it lies over the middle of the element.
            loader.type = engine::Image::Type::Filled;
            loader.SetFillAmount(0);
            loader.raycastTarget = false;
            e.loader = &loader;
        }
        if constexpr (std::is_same_v<T, TextPostprocess>) {
            // The field takes the touches; its label is the styled text.
            go.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0};
            auto& field = go.AddComponent<CustomInputField>();
            field.characterLimit = kTextCharacterLimit;
            field.lineType = engine::InputField::LineType::MultiLineNewline;
            auto& label = Fill(Ui("Text", go));
            auto& text = label.AddComponent<engine::Text>();
            text.SetFontSize(static_cast<int>(Units(96)));
            text.alignment = engine::TextAnchor::MiddleCenter;
            text.color = engine::Color::white;
            text.raycastTarget = false;
            auto& outline = label.AddComponent<engine::Outline>();
            // Colour and width are prepared while the effect is off, so enabling it is enough to
            // get a black outline.
            outline.effectColor = engine::Color::black;
            outline.effectDistance = {Units(4), -Units(4)};
            outline.SetEnabled(false);
            ReadableOnPicture(label);
            field.textComponent = &text;
            // Uses the label's size and alignment, so the hint stands where the typed text will
            // appear; half transparency tells it from real input.
            auto& hint = Fill(Ui("Placeholder", go)).AddComponent<engine::Text>();
            hint.SetText("Text");
            hint.SetFontSize(static_cast<int>(Units(96)));
            hint.alignment = engine::TextAnchor::MiddleCenter;
            hint.color = engine::Color{1, 1, 1, 0.5f};
            hint.raycastTarget = false;
            ReadableOnPicture(hint.gameObject());
            field.placeholder = &hint;
            e.inputPostProc = &field;
        }
        return go;
    };
    editor.stickerTemplate = &element("StickerTemplate", StickerPostprocess{});
    editor.videoStickerTemplate = &element("AnimatedStickerTemplate", VideoStickerPostprocess{});
    // GIF stickers are built from the same component as the animated ones; they are a separate
    // object, so a change to one template doesn't touch the other.
    editor.gifStickerTemplate = &element("GifStickerTemplate", VideoStickerPostprocess{});
    editor.textTemplate = &element("TextTemplate", TextPostprocess{});

    // Touches on the editor's controls never move the selected element. The names are registered at
    // start-up; scenes built alone (tests) register them here.
    RegisterLayers();
    // The lookup is by name, so it has to follow the registration above.
    const int controlsLayer = engine::LayerMask::NameToLayer("UIdontCapturing");
    // Must come after the last control has been added under the interface object, since the walk
    // covers existing children only. The picture, its elements and the templates are outside this
    // subtree and are not moved to the controls' layer.
    OnLayer(ui, controlsLayer);
    BuildCropScreen(controlsLayer);
    canvasGo.AddComponent<GraphicRaycasterLayer>();
    GameObject::Create("MobileInputManager").AddComponent<GameInput::MobileInputManager>();

    // One camera serves both as the recording camera and as the overlays camera, so a setting
    // changed through either field affects both.
    editor.recordingCamera = &overlaysCamera;
    editor.overlaysCamera = &overlaysCamera;
    editor.canvasRect = &Rect(canvasGo);
    return editor;
}

void BuildSharingPage() {
    // The sharing page the export opens: over the camera screen, which comes back under it, and
    // under the album picker and the sign-in screens.
    auto& page = GameObject::Create("SharingPageController").AddComponent<SharingPageController>();
    auto& pageCanvas = engine::CreateUIObject("SharingCanvas");
    auto& pageLayer = pageCanvas.AddComponent<engine::Canvas>();
    pageLayer.sortingOrder = 14;
    pageLayer.insideSafeArea = true;
    // Two levels of hiding: the page and each of its two tabs start inactive, so a tab appears
    // only when both it and the page have been activated.
    auto& pagePanel = Hidden(Fill(Ui("SharingPage", pageCanvas)));
    style::Background(pagePanel, style::Palette::kScreen, 0);
    page.panel = &pagePanel;
    auto& saved = Hidden(Fill(Ui("Saved", pagePanel)));
    page.successTab = &saved;
    auto& noPermission = Hidden(Fill(Ui("NoPermission", pagePanel)));
    page.noPermissionTab = &noPermission;
    // The handlers hold this reference and test it on each press, so a press after the page is
    // destroyed does nothing.
    engine::Ref<SharingPageController> pageRef = &page;
    // Gives both tabs a Close button of their own with the same handler, because only what is
    // under the active tab is visible.
    for (auto* tab : {&saved, &noPermission})
        IconButton("Close", *tab, Icon::Close, 0.9f, 0.95f).onClick.Add([pageRef] {
            if (pageRef) pageRef->HidePanel();
        });
    auto& gif = Fill(Ui("Gif", saved)).AddComponent<engine::RawImage>();
    gif.raycastTarget = false;  // the tab's buttons stay reachable
    // The Close button was added to this tab earlier, so without this step the full-size picture
    // would be drawn over it. The Share button is added later and ends up on top anyway.
    gif.transform().SetAsFirstSibling();
    saved.AddComponent<SuccessTab>().player = &gif;
    auto& why = style::AddText(noPermission, "Text", "Allow access to your photos in the settings to save", style::Size::kBody,
                               engine::TextAnchor::MiddleCenter, style::Palette::kText, style::Size::kMargin);
    // The text spans the tab's width between 50 and 70 percent of its height. On a page 1920 units
    // high that is 960 to 1344, while the button below, centred at 768, ends at 828 and stays
    // clear of it.
    Rect(why.gameObject()).SetAnchorMin({0, 0.5f});
    Rect(why.gameObject()).SetAnchorMax({1, 0.7f});
    auto& settingsTab = noPermission.AddComponent<NoPermissionTab>();
    engine::Ref<NoPermissionTab> settingsRef = &settingsTab;
    MakeButton("OpenSettings", noPermission, "Open settings", 0.5f, 0.4f, 500, 120, Tone::Accent).onClick.Add([settingsRef] {
        if (settingsRef) settingsRef->OpenSettings();
    });
    MakeButton("ShareToVelmorant", saved, Shows(Icon::Share, "Share"), 0.5f, 0.25f, 400, 170, Tone::Accent).onClick.Add([pageRef] {
        // The path is read when the button is pressed, not when the page is built, so the share
        // uses the result that is current at that moment.
        if (pageRef) pageRef->ShareToVelmorant(pageRef->pathToResult, "");
    });

    GameObject::Create("FFMpegBridge").AddComponent<FFMpegBridge>();
}

// Wires the camera screen to the photo and video paths. The recording panel is dereferenced at
// once and must not be null; the AR camera, the onboarding and the masks are optional and are
// checked before use. The setup itself is only read during the call, so the handlers that run
// later capture their own references.
void BuildCaptureObjects(const CaptureSetup& setup) {
    // The camera screen's panel becomes an interface root so that the shutter can be pressed; it
    // is hidden and shown again around every capture, which re-arms the shutter.
    auto& panel = *setup.complexRecordingPanel;
    // Reuses a canvas that is already on the panel and adds one only if there is none; the safe
    // area setting is applied in both cases.
    auto* panelCanvas = panel.GetComponent<engine::Canvas>();
    if (!panelCanvas) panelCanvas = &panel.AddComponent<engine::Canvas>();
    panelCanvas->insideSafeArea = true;
    auto& shutter = BuildShutter(panel);
    // Photo and video are given this same rectangle, so both kinds of capture are framed alike.
    auto& frame = Fill(Ui("CaptureFrame", panel));
    // A root object with its own canvas above the others, so hiding the recording panel doesn't
    // hide it. Its transparent image takes the touches while it is active, which keeps the screens
    // below from being pressed in the middle of a capture.
    auto& blocking = Hidden(Fill(engine::CreateUIObject("BlockingPanel")));
    blocking.AddComponent<engine::Canvas>().sortingOrder = 20;
    blocking.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0};
    shutter.BlockingPanel = &blocking;

    auto& activator = GameObject::Create("RecordingPanelActivator").AddComponent<RecordingPanelActivator>();
    activator.CurrentRecordingPanelType = RecordingPanelType::Masks;

    // Photos and videos show what the screen shows: the face cameras, or in AR the room's picture and
    // the AR camera over it; the ones switched off in a mode add nothing.
    std::vector<engine::Ref<engine::Camera>> cameras{setup.videoCamera, setup.objectsCamera};
    if (setup.arCamera) {
        if (auto* background = setup.arCamera->GetComponent<platform::ar::ARCameraBackground>())
            cameras.emplace_back(background->backgroundCamera());
        cameras.emplace_back(setup.arCamera);
    }
    auto& photo = GameObject::Create("PhotoTakingController").AddComponent<PhotoTakingController>();
    photo.renderingCameras = cameras;
    photo.photoRect = &Rect(frame);
    photo.cameraSound = &photo.gameObject().AddComponent<engine::AudioSource>();

    auto& recorder = GameObject::Create("VideoRecordingController");
    auto& videoController = recorder.AddComponent<VideoRecordingController>();
    videoController.isFaceMaskRecording = true;
    videoController.tb = setup.tracker;
    videoController.progressText = &Hidden(Place(Ui("RecordingText", panel), 0.5f, 0.86f, 800, 90))
                                        .AddComponent<engine::Text>();
    videoController.progressText->SetFontSize(style::TextPixels(style::Size::kBody));
    videoController.progressText->color = style::Palette::kText;
    videoController.progressText->alignment = engine::TextAnchor::MiddleCenter;
    // Both replay cameras get the same camera list and record the microphone. The second one is
    // made only when there is an onboarding to use it.
    auto makeReplayCam = [&](const char* name) -> ReplayCam& {
        auto& cam = GameObject::Create(name).AddComponent<ReplayCam>();
        cam.recordMicrophone = true;
        cam.recordingCameras = cameras;
        return cam;
    };
    auto& replayCam = makeReplayCam("ReplayCam");
    videoController.replayCam = &replayCam;
    if (setup.onboarding) {
        // The onboarding shares the replay camera of the ordinary recording, so the two must not
        // record with it at the same time; only its AR videos get a separate one.
        setup.onboarding->rCam = &replayCam;
        setup.onboarding->rCamAR = &makeReplayCam("ReplayCamAR");
    }

    auto& handOff = GameObject::Create("RecordingController").AddComponent<FaceTracker::RecordingController>();
    handOff.recordingButton = &shutter;
    handOff.recordingRect = &Rect(frame);
    handOff.recordingController = &videoController;

    // The shutter leaves its blocking panel up; the editor's opening takes it down.
    engine::Ref<GameObject> blockingRef = &blocking;
    auto unblock = [blockingRef] {
        if (blockingRef) blockingRef->SetActive(false);
    };
    // A photo and a video end in different events, so the handler is added to both. If one were
    // left out, the transparent panel would stay up after that kind of capture and go on taking
    // the touches.
    photo.OnPhotoTaken.Add(unblock);
    handOff.OnStartPostprocess.Add(unblock);

    // The masks come off the faces once a capture has been taken.
    if (setup.masks) {
        // A local copy for the handler to capture, since the setup may be gone when the event
        // fires. The check inside covers masks destroyed in the meantime.
        engine::Ref<FaceTracker::FaceMaskInstantiateController> masks = setup.masks;
        auto takeOff = [masks] {
            if (masks) masks->StopRecordingHandler();
        };
        photo.OnPhotoTaken.Add(takeOff);
        // For a video the masks come off when recording stops, while the blocking panel waits for
        // the separate event that starts the editor. For a photo one event does both.
        handOff.OnStopRecording.Add(takeOff);
    }
}

}  // namespace app::scenes
