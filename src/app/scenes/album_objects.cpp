#include "app/scenes/album_objects.h"

#include "app/scenes/paged_grid.h"

#include "app/scenes/scene_settings.h"
#include "app/scenes/ui_build.h"
#include "backend/account/account_activation_panel.h"
#include "backend/account/account_controll.h"
#include "backend/search/search_request_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/anim/animator.h"
#include "engine/gui/canvas.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/input_field.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/scrollbar.h"
#include "engine/gui/slider.h"
#include "engine/gui/toggle.h"
#include "library/account_controll_panel.h"
#include "library/album_content_panel.h"
#include "library/album_p_ui.h"
#include "library/album_save_tips.h"
#include "library/albums_parser.h"
#include "library/albums_toolbar.h"
#include "library/content_item_toolbar.h"
#include "library/edit_content_info_panel.h"
#include "library/object3d_ui_extended.h"
#include "library/picking_panel_header_controller.h"
#include "maskbuilder/ui/msak_tag.h"
#include "ui/grids/cell_size_calculator.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/popups/question_panel.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;

namespace {
// A button over the whole object, drawn faintly.
engine::Button& AreaButtonOver(GameObject& go) {
    auto& button = Area("Button", go, {0, 0}, {1, 1});
    button.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.01f};
    return button.AddComponent<engine::Button>();
}

// A grid of `columns` cells a row over the view, whose template is moved under it.
NewPullableGridController& PagedGrid(GameObject& view, int columns, GameObject& cellTemplate) {
    cellTemplate.transform().SetParent(&view.transform(), false);
    cellTemplate.SetActive(false);
    auto& adapter = BuildPagedGrid(view, cellTemplate, columns);
    adapter.Grid->gridLayout->SetSpacing({Units(20), Units(20)});
    return adapter;
}

// The parts a cell's cover or preview needs: the frame, the picture and the loading logo.
template <class Cell>
void CellPicture(Cell& cell, GameObject& go, engine::Ref<engine::RawImage>& picture) {
    go.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.08f};
    go.AddComponent<engine::RectMask2D>();
    cell.mainRect = engine::AsRectTransform(go.transform());
    auto& image = Place(Ui("Cover", go), 0.5f, 0.5f, 300, 300).template AddComponent<engine::RawImage>();
    image.raycastTarget = false;
    picture = &image;
    auto& logo = Place(Ui("LoadingLogo", go), 0.5f, 0.5f, 80, 80);
    logo.AddComponent<engine::Image>().raycastTarget = false;
    cell.LoadingLogo = &logo;
}

AlbumPUI& AlbumCell(GameObject& parent, bool withToolbar) {
    GameObject& go = Ui("AlbumCell", parent);
    auto& cell = go.AddComponent<AlbumPUI>();
    CellPicture(cell, go, cell.image);
    cell.mainButton = &AreaButtonOver(go);
    cell.albumName = &Label("Title", go, 0.5f, 0.1f);
    cell.albumName->alignment = engine::TextAnchor::MiddleCenter;
    auto& field = Place(Ui("NameField", go), 0.5f, 0.1f, 400, 80);
    field.AddComponent<engine::Image>();
    auto& input = field.AddComponent<engine::InputField>();
    input.textComponent = &Label("Text", field, 0.5f, 0.5f);
    field.SetActive(false);
    cell.titleInput = &input;
    auto& mark = Place(Ui("PublicMark", go), 0.1f, 0.9f, 60, 60);
    mark.AddComponent<engine::Image>().color = engine::Color{0.2f, 0.8f, 0.3f, 1};
    mark.SetActive(false);
    cell.publicIcon = &mark;
    cell.blinkAnimator = &go.AddComponent<engine::Animator>();
    if (withToolbar) cell.toolbarButton = &MakeButton("Toolbar", go, 0.88f, 0.88f, 80, 80);
    return cell;
}

Object3DUIExtended& ItemCell(GameObject& parent) {
    GameObject& go = Ui("ItemCell", parent);
    auto& cell = go.AddComponent<Object3DUIExtended>();
    CellPicture(cell, go, cell.rawImage);
    cell.button = &AreaButtonOver(go);
    cell.toolbarB = &MakeButton("Toolbar", go, 0.88f, 0.88f, 80, 80);
    return cell;
}

engine::Button& Entry(const char* name, GameObject& parent, float y, const std::string& text) {
    auto& button = MakeButton(name, parent, 0.5f, y, 700, 110);
    Label("Label", button.gameObject(), 0.5f, 0.5f, text).alignment = engine::TextAnchor::MiddleCenter;
    return button;
}

// A hidden question with OK and cancel.
QuestionPanel& Question(const char* name, GameObject& parent, const std::string& text) {
    auto& go = Place(Ui(name, parent), 0.5f, 0.5f, 900, 500);
    go.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.95f};
    Label("Text", go, 0.5f, 0.7f, text).alignment = engine::TextAnchor::MiddleCenter;
    auto& question = go.AddComponent<QuestionPanel>();
    question.okButton = &Entry("Ok", go, 0.35f, "Delete");
    question.cancelButton = &Entry("Cancel", go, 0.15f, "Cancel");
    go.SetActive(false);
    return question;
}

// A hidden bottom sheet over a screen-wide empty-space button; the entries go under `entries`.
GameObject& Sheet(const char* name, GameObject& parent, engine::Ref<engine::Button>& emptySpace, GameObject*& entries) {
    auto& go = Panel(name, parent);
    auto& space = AreaButtonOver(go);
    space.gameObject().GetComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.4f};
    emptySpace = &space;
    auto& sheet = Area("Sheet", go, {0, 0}, {1, 0.35f});
    sheet.AddComponent<engine::Image>().color = engine::Color{0.12f, 0.12f, 0.14f, 1};
    entries = &sheet;
    return go;
}

engine::InputField& Field(const char* name, GameObject& parent, float x, float y, float width) {
    auto& go = Place(Ui(name, parent), x, y, width, 110);
    go.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.15f};
    auto& field = go.AddComponent<engine::InputField>();
    field.textComponent = &Label("Text", go, 0.5f, 0.5f);
    return field;
}

EditContentInfoPanel& BuildInfoForm(Backend::AccountControll& account) {
    auto& canvasGo = engine::CreateUIObject("InfoFormCanvas");
    canvasGo.AddComponent<engine::Canvas>().sortingOrder = 21;
    auto& go = Panel("EditContentInfoPanel", canvasGo);
    go.AddComponent<engine::Image>().color = engine::Color{0.08f, 0.08f, 0.1f, 1};
    auto& form = go.AddComponent<EditContentInfoPanel>();
    form.previewImage = &Place(Ui("Preview", go), 0.5f, 0.78f, 500, 500).AddComponent<engine::RawImage>();
    form.previewImage->raycastTarget = false;
    form.previewShortSide = Units(360);
    form.LoadingLogo = &Place(Ui("LoadingLogo", go), 0.5f, 0.78f, 80, 80);
    form.LoadingLogo->AddComponent<engine::Image>();
    form.ItemStatusText = &Label("Status", go, 0.5f, 0.6f);
    form.tileIF = &Field("Title", go, 0.5f, 0.53f, 900);
    form.newHashTagIF = &Field("Hashtag", go, 0.4f, 0.45f, 700);
    form.addHashTag = &MakeButton("AddHashtag", go, 0.85f, 0.45f, 200, 110);
    auto& chips = Area("Hashtags", go, {0.05f, 0.36f}, {0.95f, 0.41f});
    chips.SetActive(false);
    form.hashTagScrollView = &chips;
    auto& content = Area("Content", chips, {0, 0}, {1, 1});
    auto& row = content.AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(Units(10));
    form.hashTagContent = &content;
    auto& chipGo = Place(Ui("Chip", go), 0.5f, 0.5f, 200, 70);
    chipGo.AddComponent<engine::Image>().color = engine::Color{0.3f, 0.3f, 0.5f, 1};
    auto& chip = chipGo.AddComponent<msakTag>();
    chip.label = &Label("Text", chipGo, 0.5f, 0.5f);
    chip.label->alignment = engine::TextAnchor::MiddleCenter;
    chip.deleteButton = &MakeButton("Delete", chipGo, 0.95f, 0.5f, 50, 50);
    form.chipTemplate = &chip;
    form.publicPart = &Label("PublicPart", go, 0.5f, 0.3f, "Everyone can see this album").gameObject();
    form.privatePart = &Label("PrivatePart", go, 0.5f, 0.3f, "Only you can see this album").gameObject();
    form.publicText = &Label("PublicLabel", go, 0.25f, 0.25f, "Public");
    form.publicText->alignment = engine::TextAnchor::MiddleCenter;
    form.privateText = &Label("PrivateLabel", go, 0.75f, 0.25f, "Private");
    form.privateText->alignment = engine::TextAnchor::MiddleCenter;
    auto& switchGo = Place(Ui("PublicPrivate", go), 0.5f, 0.25f, 200, 70);
    switchGo.AddComponent<engine::Image>();
    auto& bar = switchGo.AddComponent<engine::Scrollbar>();
    bar.size = 0.5f;
    bar.numberOfSteps = 2;
    form.publicPrivateSwitch = &bar;
    auto& redistribute = Place(Ui("Redistribute", go), 0.5f, 0.18f, 120, 120);
    redistribute.AddComponent<engine::Image>();
    form.RedistributeToggle = &redistribute.AddComponent<engine::Toggle>();
    form.saveBtn = &MakeButton("Save", go, 0.5f, 0.08f, 600, 130);
    form.saveButtonLable = &Label("Label", form.saveBtn->gameObject(), 0.5f, 0.5f);
    form.saveButtonLable->alignment = engine::TextAnchor::MiddleCenter;
    form.titleMissingN = &Popup("TitleMissing", canvasGo, "Please give it a title");
    form.errorMessage = &Popup("FormError", canvasGo);
    auto& activate = Popup("ActivateAccount", canvasGo, "Please confirm your account first");
    form.activateAccount = &activate.gameObject();
    form.aControll = &account;
    form.signInSwitch = account.siSwitch;
    form.moreButton = &MakeButton("More", go, 0.9f, 0.95f, 120, 100);
    form.morePanel = &Panel("MorePanel", go);
    form.copyLinkB = &Entry("CopyLink", *form.morePanel, 0.8f, "Copy link");
    form.siteRootUrl = SceneSettings::Current().siteBaseUrl;
    auto& back = MakeButton("Back", go, 0.1f, 0.95f, 120, 100);
    engine::Ref<EditContentInfoPanel> ref = &form;
    back.onClick.Add([ref] {
        if (ref) ref->HidePanel();
    });
    // Awake ran on the inactive object's first enable; the buttons are bound once there.
    return form;
}
}  // namespace

NewPullableGridController& BuildAlbumGrid(GameObject& parent, bool withToolbar) {
    auto& view = Area("Grid", parent, {0.03f, 0}, {0.97f, 1});
    auto& cell = AlbumCell(view, withToolbar);
    engine::AsRectTransform(cell.transform())->SetSizeDelta({Units(300), Units(300)});
    return PagedGrid(view, 3, cell.gameObject());
}

void BuildAlbumObjects(AccountControllPanel& panel, Backend::AccountControll& account, GameObject& canvasGo) {
    GameObject& panelGo = panel.gameObject();
    panelGo.AddComponent<engine::Image>().color = engine::Color{0.05f, 0.05f, 0.07f, 1};
    panel.aControll = &account;
    // On an object that stays active, so a profile arriving while the panel is hidden loads its picture.
    panel.searchController = &account.gameObject().AddComponent<Backend::SearchRequestController>();
    panel.signInSwitch = account.siSwitch;
    auto& frame = Place(Ui("PictureFrame", panelGo), 0.5f, 0.88f, 200, 200);
    frame.AddComponent<engine::RectMask2D>();
    auto& defaultPicture = Fill(Ui("DefaultPicture", frame));
    panel.defaultImage = &defaultPicture.AddComponent<engine::Image>();
    panel.defaultImage->color = engine::Color{0.4f, 0.4f, 0.45f, 1};
    auto& picture = Fill(Ui("UserPicture", frame));
    panel.userImage = &picture.AddComponent<engine::RawImage>();
    picture.SetActive(false);
    panel.closePanelB = &MakeButton("Close", panelGo, 0.1f, 0.95f, 140, 100);
    panel.showLogoutBtn = &MakeButton("Logout", panelGo, 0.9f, 0.95f, 140, 100);

    // The upload header sits at the top of the panel.
    auto& headerGo = Area("Header", panelGo, {0, 0.97f}, {1, 1});
    auto& header = headerGo.AddComponent<PickingPanelHeaderController>();
    header.defaultPanel = &Area("Default", headerGo, {0, 0}, {1, 1});
    auto& uploading = Area("Uploading", headerGo, {0.2f, 0}, {0.8f, 1});
    Label("Label", uploading, 0.5f, 0.5f, "Uploading...");
    auto& sliderGo = Area("Progress", uploading, {0, 0}, {1, 0.2f});
    sliderGo.AddComponent<engine::Image>();
    header.progressSlider = &sliderGo.AddComponent<engine::Slider>();
    uploading.SetActive(false);
    header.uploadingPanel = &uploading;
    header.aControll = &account;

    // The albums: switched on for an active account.
    auto& albumsGo = Area("Albums", panelGo, {0, 0.1f}, {1, 0.66f});
    albumsGo.SetActive(false);
    auto& parser = albumsGo.AddComponent<AlbumsParser>();
    parser.poolableGrid = &BuildAlbumGrid(albumsGo, true);
    panel.albumParser = &parser;
    auto& toolbar = canvasGo.AddComponent<AlbumsToolbar>();
    auto& newAlbum = MakeButton("NewAlbum", panelGo, 0.5f, 0.05f, 500, 110);
    Label("Label", newAlbum.gameObject(), 0.5f, 0.5f, "New album").alignment = engine::TextAnchor::MiddleCenter;
    toolbar.CreateNewAlbum = &newAlbum;

    auto& logout = Panel("LogoutPanel", canvasGo);
    logout.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.9f};
    Label("Text", logout, 0.5f, 0.6f, "Log out?").alignment = engine::TextAnchor::MiddleCenter;
    panel.logoutB = &Entry("Confirm", logout, 0.45f, "Log out");
    engine::Ref<GameObject> logoutRef = &logout;
    Entry("Cancel", logout, 0.3f, "Cancel").onClick.Add([logoutRef] {
        if (logoutRef) logoutRef->SetActive(false);
    });
    panel.logoutB->onClick.Add([logoutRef] {
        if (logoutRef) logoutRef->SetActive(false);
    });
    panel.logoutPanel = &logout;

    // The album content panel, over the account panel.
    auto& contentGo = Panel("AlbumContent", canvasGo);
    contentGo.AddComponent<engine::Image>().color = engine::Color{0.05f, 0.05f, 0.07f, 1};
    auto& content = contentGo.AddComponent<AlbumContentPanel>();
    content.sticker3DRequestController = &contentGo.AddComponent<Backend::Sticker3DRequestController>();
    content.AlbumTitle = &Label("Title", contentGo, 0.5f, 0.93f);
    content.AlbumTitle->alignment = engine::TextAnchor::MiddleCenter;
    content.backButton = &MakeButton("Back", contentGo, 0.1f, 0.95f, 140, 100);
    content.aControll = &account;
    content.notification = &Popup("ContentNotice", canvasGo);
    auto& itemsArea = Area("Items", contentGo, {0, 0.05f}, {1, 0.88f});
    auto& itemView = Area("Grid", itemsArea, {0.03f, 0}, {0.97f, 1});
    auto& itemCell = ItemCell(itemView);
    engine::AsRectTransform(itemCell.transform())->SetSizeDelta({Units(300), Units(300)});
    content.poolableGrid = &PagedGrid(itemView, 3, itemCell.gameObject());
    parser.aContentPanel = &content;

    // The album toolbar.
    GameObject* albumEntriesGo = nullptr;
    auto& albumSheet = Sheet("AlbumToolbar", canvasGo, toolbar.EmptySpaceButton, albumEntriesGo);
    GameObject& albumEntries = *albumEntriesGo;
    toolbar.toolbarPanel = &albumSheet;
    toolbar.PublishUnpublishButton = &Entry("Publish", albumEntries, 0.8f, "");
    toolbar.PublishUnpublishText =
        toolbar.PublishUnpublishButton->gameObject().transform().Find("Label")->gameObject().GetComponent<engine::Text>();
    toolbar.RenameButton = &Entry("Rename", albumEntries, 0.58f, "Rename");
    toolbar.DeleteButton = &Entry("Delete", albumEntries, 0.36f, "Delete");
    toolbar.CancelButton = &Entry("Cancel", albumEntries, 0.14f, "Cancel");
    toolbar.sucessNotfication = &Popup("AlbumNotice", canvasGo);
    toolbar.delQPanel = &Question("DeleteAlbumQuestion", canvasGo, "Delete this album?");

    // The item toolbar.
    auto& items = canvasGo.AddComponent<ContentItemToolbar>();
    GameObject* itemEntriesGo = nullptr;
    auto& itemSheet = Sheet("ItemToolbar", canvasGo, items.EmptySpaceButton, itemEntriesGo);
    GameObject& itemEntries = *itemEntriesGo;
    items.toolbarPanel = &itemSheet;
    items.EditButton = &Entry("Edit", itemEntries, 0.75f, "Edit");
    items.ShareLinkButton = &Entry("Share", itemEntries, 0.5f, "Copy link");
    items.DeleteButton = &Entry("Delete", itemEntries, 0.25f, "Delete");
    items.sucessNotfication = &Popup("ItemNotice", canvasGo);
    items.delQPanel = &Question("DeleteItemQuestion", canvasGo, "Remove this item from the album?");
    items.siteRootUrl = SceneSettings::Current().siteBaseUrl;
    items.editContentP = &BuildInfoForm(account);

    auto& tips = GameObject::Create("AlbumSaveTips").AddComponent<AlbumSaveTips>();
    tips.emc = &Popup("AlbumSaveTip", canvasGo, "Public albums can be seen by everyone");
}

}  // namespace app::scenes
