#include "app/scenes/start_panel_objects.h"

#include "app/scenes/ui_build.h"
#include "backend/account/account_activation_panel.h"
#include "backend/account/account_controll.h"
#include "backend/account/sign_in_switch.h"
#include "capture/filters/camera_filters_controller.h"
#include "capture/filters/filter_controller.h"
#include "engine/gui/canvas.h"
#include "library/account_controll_panel.h"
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
    auto& go = Place(Ui("ComingSoon", canvas), 0.5f, 0.85f, 900, 160);
    auto& notice = go.AddComponent<ComingSoonUiController>();
    auto& background = Fill(Ui("Background", go));
    notice.backgroundImg = &background.AddComponent<engine::Image>();
    notice.backgroundImg->raycastTarget = false;
    auto& text = Fill(Ui("Text", background)).AddComponent<engine::Text>();
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    notice.text = &text;
    background.SetActive(false);
    return notice;
}
}  // namespace

PickingController& BuildStartPanel(ModeController& modes) {
    auto& picking = GameObject::Create("PickingController").AddComponent<PickingController>();
    auto& canvas = engine::CreateUIObject("StartPanelCanvas");
    canvas.AddComponent<engine::Canvas>().sortingOrder = 10;

    auto& panel = Panel("PanelPicking", canvas);
    panel.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.85f};
    picking.panelPicking = &panel;
    picking.getFromCameraVideoButton = &MakeButton("Masks", panel, 0.5f, 0.7f, 600, 140);
    picking.getFromARVideoButton = &MakeButton("AR", panel, 0.5f, 0.6f, 600, 140);
    picking.MaskBuilderButton = &MakeButton("MaskBuilder", panel, 0.5f, 0.5f, 600, 140);
    picking.upload3DStickerButton = &MakeButton("Upload3DSticker", panel, 0.5f, 0.4f, 600, 140);
    picking.getFromGalleryVideoButton = &MakeButton("FromGallery", panel, 0.5f, 0.3f, 600, 140);
    picking.trackerFromGalleryPhotoButton = &MakeButton("GalleryForTracking", panel, 0.5f, 0.2f, 600, 140);

    auto& checking = Label("ARCheck", canvas, 0.5f, 0.5f, "Checking AR support");
    checking.gameObject().SetActive(false);
    picking.ARcheckStuff = &checking.gameObject();
    picking.comingSoonUiController = &BuildNotice(canvas);

    picking.upload3DStickerSceneName = "sticker3d";
    picking.nonArLight = modes.nonArLight;
    picking.maskBuilderObj = modes.maskBuilderObj;
    picking.FaceMasksObj = modes.FaceMasksObj;
    picking.maskBuilderCamera = modes.maskBuilderCamera;
    if (auto* filters = GameObject::FindObjectOfType<CameraFiltersController>(true))
        picking.FiltersController = &filters->gameObject();
    return picking;
}

void BuildARSwitch(PickingController& picking, RecordingContentPanelController& strip, GameObject& button) {
    auto& toggle = button.AddComponent<ARMasksToogle>();
    toggle.pc = &picking;
    toggle.rcpc = &strip;
    toggle.tb = strip.TrackerMasks;
    toggle.fromARpanel = strip.fromArPanel;
    toggle.bg = button.GetComponent<engine::Image>();
    toggle.Active = PlainSprite(engine::Color{0.2f, 0.8f, 1, 1});
    toggle.Inactive = PlainSprite(engine::Color{0.5f, 0.5f, 0.5f, 1});
    toggle.bg->SetSprite(toggle.Inactive.get());
    picking.armt = &toggle;

    auto& parent = *button.transform().parent();
    auto& toAR = Panel("ToARPanel", parent.gameObject());
    Label("ToARText", toAR, 0.5f, 0.6f, "Place 3D objects in your room with AR");
    MakeButton("Continue", toAR, 0.35f, 0.45f).onClick.Add(&toggle, &ARMasksToogle::changeState);
    engine::Ref<GameObject> toARRef = &toAR;
    MakeButton("Cancel", toAR, 0.65f, 0.45f).onClick.Add([toARRef] {
        if (toARRef) toARRef->SetActive(false);
    });
    toggle.toARpanel = &toAR;

    auto& tip = Label("ARmodeTip", parent.gameObject(), 0.2f, 0.52f, "Switch AR on and off here");
    tip.gameObject().SetActive(false);
    toggle.ARmodeTip = &tip.gameObject();

    button.GetComponent<engine::Button>()->onClick.Add(&toggle, &ARMasksToogle::showPanenel);
}

void WireStartPanelAccount(PickingController& picking, Backend::AccountControll& account) {
    picking.aControll = &account;
    picking.signInSwitch = account.siSwitch;
    if (auto* entry = account.siSwitch.get()) picking.signInPanel = entry->SignInPanel;
    if (auto* panel = account.AccountPanel.get(); panel && panel->activationPanel)
        picking.activateProfilePanel = &panel->activationPanel->gameObject();
}

}  // namespace app::scenes
