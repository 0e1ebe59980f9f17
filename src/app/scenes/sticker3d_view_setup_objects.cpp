/*
 * Builds the view-setup step of the 3D-sticker scene, with its panels for materials, clips, the
 * preview picture and saving. BuildSticker3DViewSetup makes the main view, lets one helper build
 * each area, and then joins the results to the colour dialog, the preview generator and the save
 * form. The helpers put their main controllers on the view and not on the panels they show and
 * hide, so these stay at work while a panel is off. The message panel and the preview controller
 * are read from the step machine, so both must be set before this runs.
 */
#include "app/scenes/sticker3d_view_setup_objects.h"

#include "app/scenes/color_dialog_objects.h"
#include "app/scenes/save_form_objects.h"
#include "app/scenes/ui_build.h"
#include "engine/gfx/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/outline.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/slider.h"
#include "maskbuilder/ui/color_picker.h"
#include "maskbuilder/ui/mask_save_panel.h"
#include "sticker3d/grid_controller.h"
#include "sticker3d/import_panels.h"
#include "sticker3d/material_panels.h"
#include "sticker3d/preview_creating_panel.h"
#include "sticker3d/sticker_animations_panel.h"
#include "sticker3d/sticker_view_setup.h"
#include "sticker3d/stickers_state_controller.h"
#include "sticker3d/textures_panel.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;
using namespace Sticker3D;

namespace {

// For UI objects only: the result of the cast is used directly, so the object must have a
// RectTransform.
engine::RectTransform& Rect(GameObject& go) { return *engine::AsRectTransform(go.transform()); }

// Makes a hidden "mixed" note beside a control. It returns the object and not the label, because
// the settings only need to switch it on and off.
GameObject& Marker(GameObject& row, float x) {
    auto& text = Label("Mixed", row, x, 0.5f, "mixed", style::Size::kCaption);
    Place(text.gameObject(), x, 0.5f, 140, 60);
    text.color = style::Palette::kTextDim;
    text.gameObject().SetActive(false);
    return text.gameObject();
}

// A row of the settings: its title on the left, the control on the right.
GameObject& Row(const char* name, GameObject& settings, float y, const char* title) {
    // A row is 11% of the settings' height, centred on y. The rows are placed 0.14 apart, which
    // leaves 3% between them: the one at 0.92 covers 0.865 to 0.975 and the next, at 0.78, ends at
    // 0.835.
    auto& row = Span(Ui(name, settings), {0.04f, y - 0.055f}, {0.96f, y + 0.055f});
    auto& label = Label("Title", row, 0.22f, 0.5f, title);
    Place(label.gameObject(), 0.22f, 0.5f, 360, style::Size::kBody * 2.2f);
    return row;
}

engine::Slider& RowSlider(GameObject& row) {
    auto& go = Place(Ui("Slider", row), 0.68f, 0.5f, 520, 60);
    style::Background(go, style::Palette::kControl, 30);
    // The variable is called fill, but this is the round knob of the slider. It is as high as the
    // track, 60, and starts in the middle.
    auto& fill = Place(Ui("Handle", go), 0.5f, 0.5f, 60, 60);
    // The disc is drawn at the size it has after Units, cut to a whole number, so it needn't be
    // stretched to fit the knob.
    fill.AddComponent<engine::Image>().SetSprite(style::DiscSprite(static_cast<int>(Units(60))));
    return go.AddComponent<engine::Slider>();
}

void BuildAnimations(GameObject& view, StickerViewSetupUIController& setup, StickersStateController& steps,
                     engine::Camera& camera) {
    auto& panelGo = Area("AnimationsPanel", view, {0, 0.1f}, {1, 0.34f});
    panelGo.SetActive(false);
    // Placed on the view, since the panel has just been switched off.
    auto& panel = view.AddComponent<StickerAnimationsUIPanel>();
    panel.panel = &panelGo;
    panel.stateControll = &steps;
    panel.camera = &camera.transform();
    auto& listGo = Area("List", panelGo, {0, 0.05f}, {1, 0.55f});
    style::Background(listGo, style::Palette::kControlOnPicture, 0);
    auto& content = Fill(Ui("Content", listGo));
    // The list is the fixed frame and Content is the part that moves inside it.
    auto& snap = listGo.AddComponent<engine::ScrollSnap>();
    snap.content = &Rect(content);
    // An item is 320 wide, so a page of 340 leaves 20 between neighbours when items are set one
    // page apart, and each snap moves on by one clip. The two numbers have to change together.
    const float page = Units(340);
    snap.pageSize = page;
    panel.scrollSnap = &snap;
    // In spite of the field's name this is the frame of the list. The moving Content is held by
    // the scroll snap.
    panel.contentRect = &Rect(listGo);

    // The template is a child of the panel and not of Content, so it never counts as a clip in the
    // list.
    auto& item = Place(Ui("ItemTemplate", panelGo), 0.5f, 0.3f, 320, 140);
    style::Background(item, {1, 1, 1, 0.15f});
    auto& clip = item.AddComponent<AnimationItem>();
    clip.button = &item.AddComponent<engine::Button>();
    auto& title = Fill(Ui("Title", item)).AddComponent<engine::Text>();
    title.SetFontSize(style::TextPixels(style::Size::kBody));
    title.alignment = engine::TextAnchor::MiddleCenter;
    // The title covers the whole item, so it has to let touches through to the item's button.
    title.raycastTarget = false;
    clip.title = &title;
    // The outline is added to the title's object and so surrounds the letters, not the item.
    clip.outline = &title.gameObject().AddComponent<engine::Outline>();
    clip.activeColor = style::Palette::kAccent;
    clip.inactiveColor = style::Palette::kText;
    item.SetActive(false);
    panel.itemTemplate = &clip;

    auto& tipGo = Place(Ui("Tip", panelGo), 0.5f, 0.64f, 900, 90);
    style::Background(tipGo, style::Palette::kControl);
    style::AddText(tipGo, "Text", "Tap a clip to play it. Hold its name to rename it.", style::Size::kCaption,
                   engine::TextAnchor::MiddleCenter, style::Palette::kText, style::Size::kSpacing)
        .raycastTarget = false;
    tipGo.SetActive(false);
    // The component sits on the panel while the box it controls is a separate hidden child, so
    // opening the panel doesn't show the tip by itself.
    auto& tip = panelGo.AddComponent<AnimationTip>();
    tip.Tips = &tipGo;
    panel.aTip = &tip;
    panel.backButton = &MakeButton("Back", panelGo, Shows(Icon::Back, "Back"), 0.2f, 0.88f, 300, 110);
    panel.cancelButton = &MakeButton("Cancel", panelGo, Shows(Icon::Close, "Cancel"), 0.8f, 0.88f, 300, 110);
    setup.stickerAnimationsUIPanel = &panel;
}

// Makes the texture chooser as a card over the view and hands its controller to the material
// settings, which open it.
void BuildTextures(GameObject& view, StickerMaterialSettingsUIController& settings) {
    auto& card = Place(Ui("TexturesPanel", view), 0.5f, 0.55f, 960, 700);
    style::PanelLook(card);
    card.SetActive(false);
    auto& textures = view.AddComponent<TexturesPanelController>();
    textures.panel = &card;
    Label("Title", card, 0.5f, 0.9f, "Choose a texture").alignment = engine::TextAnchor::MiddleCenter;
    auto& list = Area("List", card, {0.04f, 0.28f}, {0.96f, 0.8f});
    auto& grid = list.AddComponent<engine::GridLayoutGroup>();
    // The list is 92% of 960, about 883 wide. Four cells of 200 with three gaps of 20 take 860, so
    // four textures fit in a row and a fifth starts the next.
    grid.SetCellSize({Units(200), Units(200)});
    grid.SetSpacing({Units(20), Units(20)});
    textures.objectsParent = &list;
    // Kept on the card and outside the list, so the grid gives it no cell.
    auto& entry = Place(Ui("EntryTemplate", card), 0.5f, 0.5f, 200, 200);
    style::Background(entry, style::Palette::kControl);
    entry.AddComponent<engine::Button>();
    // Neither this picture nor the check mark below is stored in a field. In a copy of the entry
    // they have to be looked up, so the names Preview and Chosen matter.
    auto& preview = Span(Ui("Preview", entry), {0.08f, 0.08f}, {0.92f, 0.92f}).AddComponent<engine::RawImage>();
    preview.raycastTarget = false;
    auto& chosen = Place(Ui("Chosen", entry), 0.85f, 0.85f, 50, 50).AddComponent<engine::Image>();
    chosen.SetSprite(style::IconSprite(Icon::Check, static_cast<int>(Units(50))));
    chosen.color = style::Palette::kAccent;
    chosen.raycastTarget = false;
    entry.SetActive(false);
    textures.entryTemplate = &entry;
    // The picture for having no texture is taken from a plain dark grey sprite, so no image file
    // is needed.
    textures.noneTexture = PlainSprite({0.2f, 0.2f, 0.2f, 1})->texture().get();
    textures.addImageBtn = &MakeButton("AddImage", card, Shows(Icon::Gallery, "Add image"), 0.28f, 0.12f, 400, 110,
                                       Tone::Accent);
    textures.closeBtn = &MakeButton("Close", card, Shows(Icon::Close, "Close"), 0.72f, 0.12f, 400, 110);
    settings.texturesPanelController = &textures;
}

void BuildMaterials(GameObject& view, StickerViewSetupUIController& setup) {
    auto& panelGo = Panel("MaterialsPanel", view);
    // The starting place comes from the controller's own constants for the opened state. The panel
    // thus begins exactly where the controller moves it when it opens, and there is one place to
    // change.
    auto& sliding = Area("Sliding", panelGo, StickerMaterialSetupUIController::kOpenedMin,
                         StickerMaterialSetupUIController::kOpenedMax);
    style::Background(sliding, style::Palette::kScreen, 0);
    auto& setupC = view.AddComponent<StickerMaterialSetupUIController>();
    setupC.panel = &panelGo;
    setupC.movingPanel = &Rect(sliding);
    setupC.openClosePanelBtn = &IconButton("OpenClose", sliding, Icon::ArrowUp, 0.5f, 0.9f, 90, Tone::Control);
    setupC.minimizePanelBtn = &IconButton("Minimize", sliding, Icon::Close, 0.92f, 0.9f, 90, Tone::Control);
    auto& listGo = Area("List", sliding, {0.02f, 0.1f}, {0.98f, 0.7f});
    auto& row = listGo.AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(Units(16));
    // Entries keep their own width of 300 and follow each other from the left with 16 between
    // them. With expanding on, a few entries would be spread across the whole list.
    row.SetChildForceExpandWidth(false);
    row.SetChildControlWidth(false);
    auto& list = view.AddComponent<MaterialSelectionUIController>();
    list.parent = &listGo;
    auto& entry = Place(Ui("EntryTemplate", sliding), 0.5f, 0.4f, 300, 110);
    auto& toggle = entry.AddComponent<engine::Toggle>();
    style::Background(entry, style::Palette::kControl);
    (void)toggle;
    auto& name = style::AddText(entry, "Name", "", style::Size::kCaption, engine::TextAnchor::MiddleCenter,
                                style::Palette::kText, 12);
    name.raycastTarget = false;
    entry.SetActive(false);
    list.entryTemplate = &entry;
    // This button is on the outer panel and not on the sliding part, so it stays where it is when
    // the list moves.
    list.selectAllBtn = &MakeButton("SelectAll", panelGo, Shows(Icon::Check, "Select all"), 0.2f, 0.33f, 340, 100);
    setupC.list = &list;

    auto& settingsGo = Area("Settings", panelGo, {0, 0.36f}, {1, 0.72f});
    style::Background(settingsGo, style::Palette::kScreen, 0);
    settingsGo.SetActive(false);
    // This has to stay on the view: BuildSticker3DViewSetup looks for it there to give it the
    // colour dialog.
    auto& settings = view.AddComponent<StickerMaterialSettingsUIController>();
    settings.panel = &settingsGo;
    settings.materialSelectionUIController = &list;
    // Each row is a control named as the setting.
    auto& shading = Row("ShadingRow", settingsGo, 0.92f, "Shading");
    settings.shadingToggle = &MakeToggle("Shading", shading, "Lit", 0.68f, 0.5f, 300, 90);
    settings.shadingNotSpecifiedImg = &Marker(shading, 0.93f);
    auto& transparent = Row("TransparentRow", settingsGo, 0.78f, "Transparent");
    // The settings get the whole row, so that the title, the control and the marker can be hidden
    // together. The metallic, smoothness and normal map rows are handed over in the same way,
    // while the shading, colour and texture rows are not.
    settings.transparentParent = &transparent;
    settings.transparentToggle = &MakeToggle("Transparent", transparent, "Fade", 0.68f, 0.5f, 300, 90);
    settings.transparentNotSpecifiedImg = &Marker(transparent, 0.93f);
    auto& metallic = Row("MetallicRow", settingsGo, 0.64f, "Metallic");
    settings.metallicParent = &metallic;
    settings.metallicSlider = &RowSlider(metallic);
    // RowSlider calls every slider object "Slider", so the name is changed here to tell the two
    // sliders apart.
    settings.metallicSlider->gameObject().SetName("Metallic");
    settings.metallicNotSpecifiedImg = &Marker(metallic, 0.97f);
    auto& smooth = Row("SmoothnessRow", settingsGo, 0.5f, "Smoothness");
    settings.smoothParent = &smooth;
    settings.smoothSlider = &RowSlider(smooth);
    settings.smoothSlider->gameObject().SetName("Smoothness");
    settings.smoothNotSpecifiedImg = &Marker(smooth, 0.97f);
    // The colour, base and normal texture controls are buttons directly under Settings.
    auto& colourRow = Row("ColourRow", settingsGo, 0.36f, "Colour");
    // The button is beside its row and not inside it, at the same height of 0.36. Moving the row
    // means changing both numbers, and hiding the row would leave the button.
    settings.colorBtn = &MakeButton("Colour", settingsGo, Shows(Icon::Palette, "Colour"), 0.3f, 0.36f, 320, 90);
    auto& swatch = Place(Ui("ColourPreview", colourRow), 0.68f, 0.5f, 90, 90).AddComponent<engine::Image>();
    swatch.raycastTarget = false;
    settings.colorPreview = &swatch;
    settings.colorNotSpecifiedImg = &Marker(colourRow, 0.85f);
    // The button already carries the word, so the row's own title is hidden. The name has to match
    // the one that Row gives its label, because the result of Find is used directly.
    colourRow.transform().Find("Title")->gameObject().SetActive(false);
    auto& baseRow = Row("BaseTextureRow", settingsGo, 0.22f, "Texture");
    baseRow.transform().Find("Title")->gameObject().SetActive(false);
    settings.baseTextureBtn = &MakeButton("BaseTexture", settingsGo, Shows(Icon::Gallery, "Texture"), 0.3f, 0.22f, 320, 90);
    settings.baseTexturePreview = &Place(Ui("Preview", baseRow), 0.68f, 0.5f, 90, 90).AddComponent<engine::RawImage>();
    settings.baseTextureNotSpecified = &Marker(baseRow, 0.85f);
    auto& normalRow = Row("NormalTextureRow", settingsGo, 0.08f, "Normal map");
    normalRow.transform().Find("Title")->gameObject().SetActive(false);
    settings.normalTextureParent = &normalRow;
    // Unlike the two buttons above, this one is inside its row and disappears with
    // normalTextureParent. The row covers 0.04 to 0.96, so 0.28 within it is about 0.3 of the
    // settings, in line with the others.
    settings.normalTextureBtn = &MakeButton("NormalTexture", normalRow, Shows(Icon::Gallery, "Normal map"), 0.28f, 0.5f,
                                            320, 90);
    settings.normalTexturePreview = &Place(Ui("Preview", normalRow), 0.68f, 0.5f, 90, 90).AddComponent<engine::RawImage>();
    settings.normalTextureNotSpecified = &Marker(normalRow, 0.85f);
    // A plain mid grey, lighter than the one the chooser uses for no texture, so the two can be
    // told apart.
    settings.notSpecifiedTexture = PlainSprite({0.5f, 0.5f, 0.5f, 1})->texture().get();
    BuildTextures(view, settings);
    setup.stickerMaterialSetupUIController = &setupC;
}

// The manual capture view (dimmed covers above and below the square, the capture button) and its
// result view (the picture, retake, on to the save form). Under the tabs and the top bar.
void BuildPreviewCapture(GameObject& view, PreviewCreatingPanel& preview) {
    auto& holder = Fill(Ui("PreviewCreatingPanel", view));
    // The tabs and the top bar are created before this, so the holder would be drawn over them.
    // Moving it to the front of the children puts it underneath.
    holder.transform().SetAsFirstSibling();
    auto& capture = Panel("CaptureView", holder);
    preview.createPreviewPanel = &capture;
    auto cover = [&](const char* name, engine::Vector2 min, engine::Vector2 max) -> engine::RectTransform& {
        auto& go = Area(name, capture, min, max);
        // The covers only dim the picture. They let touches through, so gestures that start on
        // them aren't blocked.
        style::Background(go, {0, 0, 0, 0.55f}, 0).raycastTarget = false;
        return Rect(go);
    };
    preview.topClosePreviewImage = &cover("TopCover", {0, 0.78f}, {1, 1});
    preview.botClosePreviewImage = &cover("BottomCover", {0, 0}, {1, 0.22f});
    // The band between the covers shares its edges with them, so the three values 0, 0.22 and 0.78
    // have to change together. It is 56% of the height: on a canvas of 1080 by 1920 that is about
    // 1075, close to a square.
    preview.recordingRect = &Rect(Area("RecordingRect", capture, {0, 0.22f}, {1, 0.78f}));
    // The button lies within the lower cover and is created after it, so it is drawn on top and
    // isn't dimmed.
    preview.seePreviewBtn = &MakeButton("Capture", capture, Shows(Icon::Photo, "Take picture"), 0.5f, 0.12f, 520,
                                        style::Size::kButtonHeight, Tone::Accent);

    auto& result = Panel("ResultView", holder);
    // The result view has a solid background, which hides the live view behind the finished
    // picture.
    style::Background(result, style::Palette::kScreen, 0);
    preview.resultPreviewPanel = &result;
    auto& picture = Place(Ui("Picture", result), 0.5f, 0.5f, 1000, 1000).AddComponent<engine::RawImage>();
    picture.raycastTarget = false;
    preview.previewImage = &picture;
    preview.editBtn = &MakeButton("Edit", result, Shows(Icon::Edit, "Retake"), 0.28f, 0.12f, 400);
    preview.uploadBtn = &MakeButton("Upload", result, Shows(Icon::Upload, "Save"), 0.72f, 0.12f, 400,
                                    style::Size::kButtonHeight, Tone::Accent);
}

}  // namespace

void BuildSticker3DViewSetup(GameObject& canvas, GameObject& controller, StickersStateController& steps,
                             engine::Camera& camera, GridController& grid) {
    auto& view = Panel("ViewSetup", canvas);
    auto& setup = view.AddComponent<StickerViewSetupUIController>();
    setup.panel = &view;
    steps.stickerViewSetupUIController = &setup;
    BuildAnimations(view, setup, steps, camera);
    BuildMaterials(view, setup);

    // Under the top bar, clear of the sliding materials panel at the bottom.
    auto& tabs = Area("Tabs", view, {0, 0.855f}, {1, 0.925f});
    engine::Ref<StickerViewSetupUIController> ref = &setup;
    auto tab = [&](const char* name, const Shows& shows, float x, int state) {
        // The tabs are plain buttons, so the handler gets a fixed true, as if a toggle had been
        // switched on. The state is copied into the click handler because that handler outlives
        // this function.
        MakeButton(name, tabs, shows, x, 0.5f, 300, 120).onClick.Add([ref, state] {
            if (ref) ref->ToggleValueChangeHandler(true, state);
        });
    };
    tab("Materials", Shows(Icon::Palette, "Materials"), 0.18f, 6);
    tab("Animations", Shows(Icon::Animation, "Animations"), 0.5f, 7);
    tab("Preview", Shows(Icon::Eye, "Preview"), 0.82f, 8);
    setup.AnimationSaveBtn = &MakeButton("Save", view, Shows(Icon::Upload, "Save"), 0.84f, 0.96f, 280, 110, Tone::Accent);
    setup.cancelBtn = &IconButton("Cancel", view, Icon::Close, 0.62f, 0.96f, 110, Tone::OnPicture);
    auto& info = IconButton("InfoBtn", view, Icon::Eye, 0.44f, 0.96f, 110, Tone::OnPicture);
    info.gameObject().SetActive(false);
    // The button starts hidden and is given to both controllers, so either of them can show or
    // hide it.
    setup.infoBtn = &info.gameObject();
    steps.infoBtn = &info.gameObject();

    // The settings' Colour opens the shared colour dialog over the view; an accepted colour only.
    engine::Ref<MasksBuilder::ColorPicker> dialog = &BuildColorDialog(canvas);
    // The settings were put on the view by BuildMaterials. If they aren't there, the dialog is
    // built but the colour button has nothing to open it with.
    if (auto* settings = view.GetComponent<StickerMaterialSettingsUIController>())
        settings->colorPicker = [dialog](const engine::Color& start, std::function<void(const engine::Color&)> picked) {
            if (dialog) dialog->ShowColorPicker(start, std::move(picked), nullptr);
        };

    // The capture square for the upload preview: as tall as the screen is wide.
    auto& recording = Place(Ui("RecordingRect", canvas), 0.5f, 0.5f, 1080, 1080);
    auto& generator = controller.AddComponent<UploadingPreviewGenerator>();
    generator.camera = &camera;
    generator.recordingRect = &Rect(recording);
    generator.grid = &grid;
    steps.uPreviewGenerator = &generator;

    auto& preview = view.AddComponent<PreviewCreatingPanel>();
    preview.steps = &steps;
    // These fields take what the step machine holds at this moment. A panel set on it later
    // wouldn't reach the capture view.
    preview.messagePanel = steps.oneButtonPanel;
    preview.camera = &camera;
    preview.grid = &grid;
    preview.stickerPreviewController = steps.stickerPreviewController;
    setup.previewCreatingPanel = &preview;
    // Comes after the fields above only by habit of the code, but it must come after the tabs,
    // because it moves its holder below what is already there.
    BuildPreviewCapture(view, preview);
    // Fills the free place in the top bar: with 110 at 0.26 it covers about 226 to 336 of 1080.
    // The caller's Back button ends at 150, and the info button at 0.44 starts at 420.
    IconButton("CaptureBtn", view, Icon::Photo, 0.26f, 0.96f, 110, Tone::OnPicture).onClick.Add([ref] {
        if (ref) ref->OpenPreviewCapture();
    });

    // The save form over everything else.
    auto& formCanvas = engine::CreateUIObject("Sticker3DSaveCanvas");
    // The form has its own canvas with a higher sorting order, so it covers the panels whatever
    // order they were created in.
    formCanvas.AddComponent<engine::Canvas>().sortingOrder = 5;
    auto& form = BuildSaveForm(formCanvas);
    // The capture view and the view setup share one form, so both ways of saving end in the same
    // place.
    preview.savePanel = &form;
    setup.savePanel = &form;
    engine::Ref<StickersStateController> stepsRef = &steps;
    // The close button is found by name. If the form has no such child, or the child is no button,
    // the handler is simply not added. Otherwise it joins the handlers the form may already have
    // and tells the step machine that saving was left.
    if (auto* close = form.transform().Find("Close"))
        if (auto* button = close->gameObject().GetComponent<engine::Button>())
            button->onClick.Add([stepsRef] {
                if (stepsRef) stepsRef->SavingBackButton();
            });
}

}  // namespace app::scenes
