#include "app/scenes/upload_objects.h"

#include "app/scenes/ui_build.h"
#include "backend/account/account_controll.h"
#include "engine/gui/canvas.h"
#include "library/account_controll_panel.h"
#include "library/album_picker_parser.h"
#include "shell/sharing/sharing_page_controller.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;

void BuildUploadObjects(Backend::AccountControll& account) {
    // Over the editor and the sharing page, under the sign-in screens.
    auto& canvasGo = engine::CreateUIObject("UploadCanvas");
    canvasGo.AddComponent<engine::Canvas>().sortingOrder = 15;

    auto& picker = GameObject::Create("AlbumPickerParser").AddComponent<AlbumPickerParser>();
    auto& pickerPanel = Panel("AlbumPicker", canvasGo);
    pickerPanel.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.9f};
    picker.panel = &pickerPanel;
    picker.albumGrid = &Place(Ui("Albums", pickerPanel), 0.5f, 0.5f, 1000, 1400);
    picker.aControll = &account;
    if (account.AccountPanel) picker.activationPanel = account.AccountPanel->activationPanel;
    picker.errorPopup = &Popup("UploadError", canvasGo);
    engine::Ref<AlbumPickerParser> pickerRef = &picker;
    MakeButton("Close", pickerPanel, 0.9f, 0.95f, 160, 100).onClick.Add([pickerRef] {
        if (pickerRef) pickerRef->HidePanel();
    });

    if (auto* page = GameObject::FindObjectOfType<SharingPageController>(true)) {
        page->albumPicker = &picker;
        page->notification = &Popup("UploadedNotice", canvasGo, "Added to your album");
        page->siSwitch = account.siSwitch;
        page->aControll = &account;
        engine::Ref<SharingPageController> pageRef = page;
        for (auto* tab : {page->successTab.get(), page->noPermissionTab.get()})
            if (tab)
                MakeButton("SaveToAlbum", *tab, 0.5f, 0.2f, 600, 120).onClick.Add([pageRef] {
                    if (pageRef) pageRef->TryOpenAlbumPicker();
                });
    }
}

}  // namespace app::scenes
