#include "app/scenes/upload_objects.h"

#include "app/scenes/album_objects.h"
#include "app/scenes/ui_build.h"
#include "account/account_controll.h"
#include "engine/gui/canvas.h"
#include "engine/gui/layout_group.h"
#include "account/account_controll_panel.h"
#include "library/album_picker_parser.h"
#include "library/edit_content_info_panel.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "facetracking/masks/face_mask_instantiate_controller.h"
#include "shell/modes/mode_controller.h"
#include "shell/sharing/sharing_page_controller.h"
#include "shell/side_panel/side_panel_controller.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;

namespace {
// A hidden question shown before objects on screen would be lost; its close button hides it.
GameObject& Question(const char* name, GameObject& parent, const std::string& text) {
    auto& go = Place(Ui(name, parent), 0.5f, 0.5f, 1000, 500);
    style::PanelLook(go);
    Label("Text", go, 0.5f, 0.62f, text).alignment = engine::TextAnchor::MiddleCenter;
    engine::Ref<GameObject> self = &go;
    MakeButton("Close", go, "Close", 0.5f, 0.2f, 360, 120).onClick.Add([self] {
        if (self) self->SetActive(false);
    });
    go.SetActive(false);
    return go;
}

// The column beside the carousel (built by the carousel's category) and the fixed upload button.
void BuildSidePanel(NewUI::SIdePanelController& side, ModeController& modes, Backend::AccountControll& account,
                    GameObject& canvasGo) {
    GameObject& screen = *modes.complexRecordingPanel;
    side.sidePanelHolder = &Place(Ui("SidePanel", screen), 0.92f, 0.6f, 160, 700);
    // The column's buttons one under another, apart by the style's spacing (four fit).
    auto& column = side.sidePanelHolder->AddComponent<engine::VerticalLayoutGroup>();
    column.SetSpacing(Units(style::Size::kSpacing));
    column.SetChildControlWidth(false);
    column.SetChildControlHeight(false);
    column.SetChildForceExpandHeight(false);
    auto& templ = Place(Ui("SideButtonTemplate", screen), 0.5f, 0.5f, 150, 150);
    templ.SetActive(false);
    auto& button = templ.AddComponent<NewUI::SidePanelButton>();
    style::Background(templ, style::Palette::kControlOnPicture, 44);
    button.icon = &style::AddIcon(templ, Icon::Search, 0.5f);
    engine::AsRectTransform(button.icon->transform())->SetAnchoredPosition({0, Units(14)});
    button.title = &Label("Title", templ, 0.5f, 0.16f, "", style::Size::kMinText);
    engine::AsRectTransform(button.title->transform())->SetSizeDelta({Units(150), Units(50)});
    button.title->alignment = engine::TextAnchor::MiddleCenter;
    button.title->ellipsis = true;  // "Create Head" and "Animations" are wider than the button
    // By button type: placeholder, explore, upload, upload parts, create mask, create head, edit head,
    // randomize, animations, edit avatar, edit environment.
    const int iconPixels = static_cast<int>(Units(150) * 0.5f);
    button.iconSet.emplace_back(nullptr);
    for (Icon icon : {Icon::Search, Icon::Upload, Icon::Upload, Icon::Masks, Icon::Account, Icon::Edit, Icon::Reset,
                      Icon::Animation, Icon::Edit, Icon::Light})
        button.iconSet.emplace_back(style::IconSprite(icon, iconPixels));
    button.button = &templ.AddComponent<engine::Button>();
    side.buttonTemplate = &button;
    side.modeC = &modes;
    side.EnviromentEditEnabled = true;  // the models and avatars columns offer the environment edit in AR
    side.UploadQPanel = &Question("UploadQuestion", canvasGo, "Placed objects will be removed.");
    side.MaskBuilderQPanel = &Question("MaskBuilderQuestion", canvasGo, "Masks on the face will be removed.");
    side.openUploadButton = &IconButton("UploadButton", screen, Icon::Upload, 0.92f, 0.86f);
    side.aControll = &account;
    side.sSwitch = account.siSwitch;
    if (account.AccountPanel) side.accountActivationPanel = account.AccountPanel->activationPanel;
    side.faceMaskInstantiateController = GameObject::FindObjectOfType<FaceTracker::FaceMaskInstantiateController>(true);
}
}  // namespace

void BuildUploadObjects(ModeController& modes, Backend::AccountControll& account) {
    // Over the editor and the sharing page, under the sign-in screens.
    auto& canvasGo = engine::CreateUIObject("UploadCanvas");
    auto& uploadLayer = canvasGo.AddComponent<engine::Canvas>();
    uploadLayer.sortingOrder = 15;
    uploadLayer.insideSafeArea = true;

    auto& pickerPanel = Panel("AlbumPicker", canvasGo);
    style::Background(pickerPanel, style::Palette::kScreen, 0);  // a screen of its own, opaque
    Label("Title", pickerPanel, 0.5f, 0.9f, "Choose an album", style::Size::kTitle).alignment = engine::TextAnchor::MiddleCenter;
    auto& albumsGo = Place(Ui("Albums", pickerPanel), 0.5f, 0.45f, 1000, 1400);
    albumsGo.SetActive(false);
    auto& picker = albumsGo.AddComponent<AlbumPickerParser>();
    picker.AlbumPickingPanel = &pickerPanel;
    picker.poolableGrid = &BuildAlbumGrid(albumsGo, false);
    picker.aControll = &account;
    if (account.AccountPanel) {
        picker.accountActivationpanel = account.AccountPanel->activationPanel;
        picker.accountPanel = &account.AccountPanel->gameObject();
    }
    picker.contentEditor = GameObject::FindObjectOfType<EditContentInfoPanel>(true);
    engine::Ref<AlbumPickerParser> pickerRef = &picker;
    IconButton("Close", pickerPanel, Icon::Close, 0.9f, 0.95f, 112, Tone::Control).onClick.Add([pickerRef] {
        if (pickerRef) pickerRef->HidePanel();
    });

    // The mode hub's upload results.
    modes.sucessUploadPanel = &Popup("UploadSucceeded", canvasGo);
    modes.errorUploading = &Popup("UploadFailed", canvasGo);
    // Filled while inactive, so its enable step binds the upload button.
    auto& sideGo = GameObject::Create("SIdePanelController");
    sideGo.SetActive(false);
    BuildSidePanel(sideGo.AddComponent<NewUI::SIdePanelController>(), modes, account, canvasGo);
    sideGo.SetActive(true);

    if (auto* page = GameObject::FindObjectOfType<SharingPageController>(true)) {
        page->albumPicker = &picker;
        page->notification = &Popup("UploadedNotice", canvasGo, "Added to your album");
        page->siSwitch = account.siSwitch;
        page->aControll = &account;
        engine::Ref<SharingPageController> pageRef = page;
        for (auto* tab : {page->successTab.get(), page->noPermissionTab.get()})
            if (tab)
                MakeButton("SaveToAlbum", *tab, Shows(Icon::Album, "Add to album"), 0.5f, 0.12f, 500, 170).onClick.Add([pageRef] {
                    if (pageRef) pageRef->TryOpenAlbumPicker();
                });
    }
}

}  // namespace app::scenes
