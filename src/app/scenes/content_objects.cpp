/*
 * Builds the camera screen's content objects and wires them to each other; what happens on a tap
 * or a slide is left to the controllers it fills in. BuildContentObjects makes the store and its
 * loader first, then the start panel, then the strip under the recording panel. One request
 * controller is shared by the store, the strip and the row, and the strip and the row point at
 * each other. The strip's root stays inactive until its references are set, so the order of the
 * steps matters.
 */
#include "app/scenes/content_objects.h"

#include "app/scenes/start_panel_objects.h"
#include "app/scenes/ui_build.h"
#include "arworld/ar_instantiate_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "capture/shutter/recording_button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/layout_group.h"
#include "facetracking/masks/face_masks_ui_controller.h"
#include "library/initial_sticker_loader.h"
#include "library/object_controller.h"
#include "library/strip/recording_content_panel_controller.h"
#include "library/strip/recording_content_scroll_view.h"
#include "hub/complex_recording_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/picking_controller.h"
#include "ui/popups/question_panel.h"

namespace app::scenes {
namespace {
using engine::GameObject;
using namespace ui;

// Seconds of one slide of the strip: the category row out and a row in take under a second.
constexpr float kSlideSeconds = 0.45f;

// The default content shipped with the application, as its scene object lists it.
void AddDefaults(InitialStickerLoader& loader) {
    // emplace_back returns the new entry, so each id is written straight into it. Stickers are
    // entries with an id field, while the bodies, heads and animations below are plain id lists.
    for (int64_t id : {7001, 7002, 7003}) loader.stickerIds.emplace_back().id = id;
    loader.defaultBodiesIDs = {7101, 7102};
    loader.defaultHeadsIDs = {7201, 7202};
    loader.defaultAnimationsIDs = {7301};
}
}  // namespace

// The picture and the button sit on the tile itself, the border and the caption on children.
// Border and tile both end inactive, so a copy has to be switched on before it shows, and its
// border separately when it is to be marked.
RecordingContentUI& BuildTileTemplate(GameObject& parent) {
    auto& tile = Place(Ui("RecordingContentTile", parent), 0.5f, 0.5f, 180, 180);
    auto& ui = tile.AddComponent<RecordingContentUI>();
    ui.contentImage = &tile.AddComponent<engine::RawImage>();
    ui.contentButton = &tile.AddComponent<engine::Button>();
    auto& border = Fill(Ui("Border", tile));
    ui.borderImage = &border.AddComponent<engine::Image>();
    // The ring is made for the tile's 180 unit side; change both together, or the border is
    // stretched.
    ui.borderImage->SetSprite(style::RingSprite(static_cast<int>(Units(180)), static_cast<int>(Units(8))));
    ui.borderImage->color = style::Palette::kAccent;
    // The border covers the whole tile, so it must not take touches, or it would lie between the
    // finger and the tile's button.
    ui.borderImage->raycastTarget = false;
    border.SetActive(false);
    // A negative height fraction puts the caption under the picture: 0.12 of 180 is about 22 units
    // below the tile's lower edge, half of the caption's own 44.
    auto& caption = Place(Ui("Caption", tile), 0.5f, -0.12f, 200, 44).AddComponent<engine::Text>();
    caption.SetFontSize(style::TextPixels(style::Size::kMinText));
    caption.alignment = engine::TextAnchor::MiddleCenter;
    caption.color = style::Palette::kText;
    caption.raycastTarget = false;
    ui.additionalText = &caption;
    tile.SetActive(false);
    return ui;
}

GameObject& TileRow(const char* name, GameObject& parent) {
    auto& row = Fill(Ui(name, parent));
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    layout.SetSpacing(Units(20));
    // With child control off the layout moves the tiles but leaves their size alone, so they keep
    // the 180 by 180 of the template. Forced expansion is off too, so a few tiles stay 20 units
    // apart instead of spreading over the width.
    layout.SetChildControlWidth(false);
    layout.SetChildControlHeight(false);
    layout.SetChildForceExpandWidth(false);
    return row;
}

// Expects modes to be filled in already: complexRecordingPanel is dereferenced right after the
// start panel is built and must be set by then. arInstanceC may be null, and the strip's arInst is
// then left as it was.
void BuildContentObjects(ModeController& modes) {
    auto& storeObject = GameObject::Create("ObjectController");
    auto& store = storeObject.AddComponent<ObjectController>();
    // The single request controller of this content; the strip and the row get this same one
    // through the store further down.
    store.srControll = &storeObject.AddComponent<Backend::Sticker3DRequestController>();
    auto& loader = GameObject::Create("InitialStickerLoader").AddComponent<InitialStickerLoader>();
    AddDefaults(loader);
    loader.oController = &store;

    auto& picking = BuildStartPanel(modes);
    auto& panel = *modes.complexRecordingPanel;
    auto& root = Fill(Ui("ContentStrip", panel));
    // Switched off before any component is added and on again in the last line, so that the strip
    // and the row do not start with half of their fields empty. New wiring belongs between the two
    // calls.
    root.SetActive(false);
    auto& strip = root.AddComponent<RecordingContentPanelController>();
    auto& row = root.AddComponent<RecordingContentScrollView>();
    strip.pickingController = &picking;
    strip.panelMovingTime = kSlideSeconds;
    strip.srController = store.srControll;
    strip.TrackerMasks = modes.tracker;
    if (modes.arInstanceC) strip.arInst = modes.arInstanceC->GetComponent<ARInstantiateController>();
    strip.o2dPManager = modes.object2dController;
    // These two lookups run once, here, so the shutter button and the mask controller have to
    // exist before this function is called. Passing true also finds them while they are inactive.
    strip.recordingButton = GameObject::FindObjectOfType<RecordingButton>(true);
    strip.fmUIController = GameObject::FindObjectOfType<FaceTracker::FaceMasksUIController>(true);
    strip.recordingContentScrollView = &row;
    // A tapped tile is handed to the hub, as the carousel's are: a mask worn (or taken off when it is
    // on), a model placed, a filter applied.
    RecordingContentPanelController::OnContentSelected.Create().Add(
        [](const RecordingContent& content) { ComplexRecordingController::RaiseSelectionFor(content); }, &strip);

    // Positions are fractions of this 1000 unit wide group: the three 220 wide buttons are centred
    // at 150, 400 and 650, which leaves 30 units between neighbours, and the exit button is
    // centred at 900.
    auto& buttons = Place(Ui("MainButtons", root), 0.5f, 0.225f, 1000, 140);
    strip.mainButtons = engine::AsRectTransform(buttons.transform());
    strip.masksButton = &MakeButton("Masks", buttons, Shows(Icon::Masks, "Masks"), 0.15f, 0.5f, 220, 130, Tone::OnPicture);
    strip.filtersButton = &MakeButton("Filters", buttons, Shows(Icon::Filters, "Filters"), 0.4f, 0.5f, 220, 130, Tone::OnPicture);
    strip.objectsButton = &MakeButton("Objects", buttons, Shows(Icon::Models, "Objects"), 0.65f, 0.5f, 220, 130, Tone::OnPicture);
    strip.exitButton = &IconButton("Exit", buttons, Icon::Close, 0.9f, 0.5f, 112);
    strip.modesSwitchBackButton = &IconButton("Back", root, Icon::Back, 0.08f, 0.47f, 112);
    strip.modesSwitchMasksButton = &IconButton("SwitchToMasks", root, Icon::Masks, 0.92f, 0.47f, 112);
    strip.modesSwitchObjectsButton = &IconButton("SwitchToObjects", root, Icon::Models, 0.92f, 0.47f, 112);
    // Both switch buttons occupy the same spot at the right edge, so they start hidden, and
    // showing one calls for hiding the other.
    strip.modesSwitchMasksButton->gameObject().SetActive(false);
    strip.modesSwitchObjectsButton->gameObject().SetActive(false);

    // A card above the strip's row, clear of its buttons, on its own canvas so the carousel built later
    // does not cover it.
    auto& question = Place(Ui("FromArQuestion", root), 0.5f, 0.62f, 900, 320);
    auto& questionLayer = question.AddComponent<engine::Canvas>();
    // A nested canvas takes its order from its parent unless it overrides it, so the order of 1
    // below would have no effect without this line.
    questionLayer.overrideSorting = true;
    questionLayer.sortingOrder = 1;
    style::PanelLook(question);
    auto& ask = question.AddComponent<QuestionPanel>();
    Label("Text", question, 0.5f, 0.75f, "Leave AR mode?").alignment = engine::TextAnchor::MiddleCenter;
    ask.okButton = &MakeButton("Ok", question, "OK", 0.3f, 0.3f, 300, 120, Tone::Accent);
    ask.cancelButton = &MakeButton("Cancel", question, "Cancel", 0.7f, 0.3f, 300, 120);
    question.SetActive(false);
    strip.fromArPanel = &ask;

    // The row lies in nearly the same band as the main buttons (0.25 against 0.225 of the height),
    // so the two would overlap if shown together; it starts hidden.
    auto& rowPanel = Place(Ui("Row", root), 0.5f, 0.25f, 1080, 220);
    rowPanel.SetActive(false);
    row.scrollViewPanel = engine::AsRectTransform(rowPanel.transform());
    auto& content = TileRow("Content", rowPanel);
    row.contentParent = engine::AsRectTransform(content.transform());
    // The row's caption: over its top left corner, on a dark backing, shown and hidden with the row.
    auto caption = [&](const char* name, const char* text) -> GameObject& {
        auto& label = Label(name, rowPanel, 0.5f, 1.15f, text, style::Size::kCaption);
        label.alignment = engine::TextAnchor::MiddleLeft;
        // Replaces the size the label was made with: the row's 1080 units less a margin on both
        // sides, so that left-aligned text begins at the margin. The backing is added after the
        // final size is set.
        engine::AsRectTransform(label.transform())->SetSizeDelta({Units(1080 - 2 * style::Size::kMargin), Units(60)});
        style::AddTextBacking(label.gameObject());
        return label.gameObject();
    };
    // The three captions are made at one and the same place above the row, each naming one
    // category, and the row keeps a reference to each so it can tell them apart.
    row.masksLabel = &caption("MasksLabel", "Masks");
    row.filtersLabel = &caption("FiltersLabel", "Filters");
    row.objectsLabel = &caption("ObjectsLabel", "Objects");
    row.AR_nonAR_btn = &MakeButton("ARSwitch", root, Shows(Icon::AR, "AR"), 0.22f, 0.47f, 160, 130, Tone::OnPicture).gameObject();
    row.glow_btn = &MakeButton("Glow", root, Shows(Icon::Glow, "Glow"), 0.78f, 0.47f, 160, 130, Tone::OnPicture).gameObject();
    row.AR_nonAR_btn->SetActive(false);
    // Called once the strip's own references are filled in and the button is hidden, since it is
    // handed both.
    BuildARSwitch(picking, strip, *row.AR_nonAR_btn);
    row.glow_btn->SetActive(false);
    // The template hangs under the root and not under the row's content, so the children of the
    // content are just the tiles of the row.
    row.tileTemplate = &BuildTileTemplate(root);
    row.recordingContentPanelController = &strip;
    row.srControll = store.srControll;
    row.objLimit = 30;
    // The same time as the strip's own slide, so the category buttons and the row move at one
    // pace.
    row.panelMovingTime = kSlideSeconds;
    row.defaultPosition = 0;
    root.SetActive(true);
}

}  // namespace app::scenes
