/*
 * Builds the opening screen where the user picks what to make, the switch between face masks and
 * AR, and their links to the account. BuildStartPanel comes first, as the PickingController it
 * returns is passed to the other two functions. It takes several objects from the ModeController,
 * which must hold them by then. BuildARSwitch ties its toggle and the picking controller to each
 * other, and WireStartPanelAccount adds the sign-in and activation panels once the account objects
 * exist.
 */
#include "app/scenes/start_panel_objects.h"

#include "app/scenes/ui_build.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
#include "account/sign_in_switch.h"
#include "capture/filters/camera_filters_controller.h"
#include "capture/filters/filter_controller.h"
#include "engine/gui/canvas.h"
#include "account/account_controll_panel.h"
#include "library/strip/recording_content_panel_controller.h"
#include "shell/modes/ar_masks_toogle.h"
#include "shell/modes/mode_controller.h"
#include "shell/modes/picking_controller.h"
#include "shell/services/coming_soon_ui_controller.h"
#include "ui/popups/question_panel.h"

namespace app::scenes {
namespace {
using engine::GameObject;
using namespace ui;

// The banner's background is switched on only while a notice shows.
ComingSoonUiController& BuildNotice(GameObject& canvas) {
    // The component sits on the outer object, which stays active, while the text is a child of the
    // background, so switching the background hides or shows both together.
    auto& go = Place(Ui("ComingSoon", canvas), 0.5f, 0.85f, 900, 160);
    auto& notice = go.AddComponent<ComingSoonUiController>();
    auto& background = Fill(Ui("Background", go));
    notice.backgroundImg = &style::Background(background, style::Palette::kToast);
    notice.backgroundImg->raycastTarget = false;
    auto& text = style::AddText(background, "Text", "", style::Size::kBody, engine::TextAnchor::MiddleCenter,
                                style::Palette::kText, style::Size::kSpacing);
    notice.text = &text;
    background.SetActive(false);
    return notice;
}
}  // namespace

PickingController& BuildStartPanel(ModeController& modes) {
    // The controller has an object of its own outside the canvas, so hiding the panel does not
    // switch it off.
    auto& picking = GameObject::Create("PickingController").AddComponent<PickingController>();
    auto& canvas = engine::CreateUIObject("StartPanelCanvas");
    auto& startLayer = canvas.AddComponent<engine::Canvas>();
    startLayer.sortingOrder = 10;
    startLayer.insideSafeArea = true;

    auto& panel = Panel("PanelPicking", canvas);
    style::Background(panel, style::Palette::kScreen, 0);
    Label("Title", panel, 0.5f, 0.82f, "What would you like to make?", style::Size::kTitle).alignment =
        engine::TextAnchor::MiddleCenter;
    picking.panelPicking = &panel;
    picking.getFromCameraVideoButton = &MakeButton("Masks", panel, "Masks on your face", 0.5f, 0.7f, 720, 140, Tone::Accent);
    picking.getFromARVideoButton = &MakeButton("AR", panel, "Objects in your room (AR)", 0.5f, 0.6f, 720, 140);
    picking.MaskBuilderButton = &MakeButton("MaskBuilder", panel, "Make a mask", 0.5f, 0.5f, 720, 140);
    picking.upload3DStickerButton = &MakeButton("Upload3DSticker", panel, "Upload a 3D sticker", 0.5f, 0.4f, 720, 140);
    picking.getFromGalleryVideoButton = &MakeButton("FromGallery", panel, "Video from the gallery", 0.5f, 0.3f, 720, 140);
    picking.trackerFromGalleryPhotoButton = &MakeButton("GalleryForTracking", panel, "Photo from the gallery", 0.5f, 0.2f, 720, 140);

    // A child of the canvas and not of the panel, so it can show while the panel is hidden. It
    // shares the height 0.5 with the mask builder's button.
    auto& checking = Label("ARCheck", canvas, 0.5f, 0.5f, "Checking AR support");
    checking.alignment = engine::TextAnchor::MiddleCenter;
    checking.gameObject().SetActive(false);
    picking.ARcheckStuff = &checking.gameObject();
    picking.comingSoonUiController = &BuildNotice(canvas);

    picking.upload3DStickerSceneName = "sticker3d";
    picking.nonArLight = modes.nonArLight;
    picking.maskBuilderObj = modes.maskBuilderObj;
    picking.FaceMasksObj = modes.FaceMasksObj;
    picking.maskBuilderCamera = modes.maskBuilderCamera;
    // Looked up once, here: if no filters controller exists yet, FiltersController is left unset,
    // so the filters have to be built before this panel.
    if (auto* filters = GameObject::FindObjectOfType<CameraFiltersController>(true))
        picking.FiltersController = &filters->gameObject();
    return picking;
}

// The button must already have a parent, an Image and a Button, as all three are used without a
// check. The strip's TrackerMasks and fromArPanel are read here too, so they must be set before
// the call.
void BuildARSwitch(PickingController& picking, RecordingContentPanelController& strip, GameObject& button) {
    auto& toggle = button.AddComponent<ARMasksToogle>();
    toggle.pc = &picking;
    toggle.rcpc = &strip;
    toggle.tb = strip.TrackerMasks;
    toggle.fromARpanel = strip.fromArPanel;
    toggle.bg = button.GetComponent<engine::Image>();
    {
        // The sprites are made for the button's size at this moment, with fractions cut off (120.7
        // gives 120), so the button needs its final size first; a later resize does not remake
        // them.
        const engine::Vector2 size = engine::AsRectTransform(button.transform())->rect().size();
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y), r = static_cast<int>(Units(style::Size::kRadius));
        toggle.Active = style::ColouredBoxSprite(w, h, r, style::Palette::kAccent);
        toggle.Inactive = style::ColouredBoxSprite(w, h, r, style::Palette::kControlOnPicture);
        // The sprites carry their own colours and the image's colour tints them, so white shows
        // them unchanged.
        toggle.bg->color = engine::Color::white;
    }
    toggle.bg->SetSprite(toggle.Inactive.get());
    picking.armt = &toggle;

    auto& parent = *button.transform().parent();
    // Made under the button's parent, so the panel is laid out in the parent's area and not within
    // the small button.
    auto& toAR = Panel("ToARPanel", parent.gameObject());
    // The text and buttons are children of the panel, not of this card, so moving the card leaves
    // them behind. In a panel 1920 units high the card spans 856 to 1256, around the buttons at
    // 960 and the text at 1152.
    auto& toARCard = Place(Ui("Card", toAR), 0.5f, 0.55f, 960, 400);
    style::PanelLook(toARCard);
    Label("ToARText", toAR, 0.5f, 0.6f, "Place 3D objects in your room with AR").alignment = engine::TextAnchor::MiddleCenter;
    // Continue calls changeState, while Cancel just hides the panel and leaves the mode as it was.
    MakeButton("Continue", toAR, "Continue", 0.3f, 0.5f, 380, 120, Tone::Accent).onClick.Add(&toggle, &ARMasksToogle::changeState);
    engine::Ref<GameObject> toARRef = &toAR;
    MakeButton("Cancel", toAR, "Cancel", 0.7f, 0.5f, 380, 120).onClick.Add([toARRef] {
        if (toARRef) toARRef->SetActive(false);
    });
    toggle.toARpanel = &toAR;

    auto& tip = Label("ARmodeTip", parent.gameObject(), 0.3f, 0.53f, "Switch AR on and off here", style::Size::kCaption);
    tip.gameObject().SetActive(false);
    toggle.ARmodeTip = &tip.gameObject();

    // A press on the switch itself goes to showPanenel, not straight to changeState.
    button.GetComponent<engine::Button>()->onClick.Add(&toggle, &ARMasksToogle::showPanenel);
}

// Call it once the account's own panels are built. The sign-in and activation panels are reached
// through other objects, so each is assigned only if the objects on the way to it exist; otherwise
// the field keeps its value.
void WireStartPanelAccount(PickingController& picking, Backend::AccountControll& account) {
    picking.aControll = &account;
    picking.signInSwitch = account.siSwitch;
    if (auto* entry = account.siSwitch.get()) picking.signInPanel = entry->SignInPanel;
    if (auto* panel = account.AccountPanel.get(); panel && panel->activationPanel)
        picking.activateProfilePanel = &panel->activationPanel->gameObject();
}

}  // namespace app::scenes
