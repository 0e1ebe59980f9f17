/*
 * Builds the album side of the account panel and wires it to the shared account object. Cells are
 * assembled once as templates and handed to a paged grid; AlbumsParser holds the album grid and a
 * link to the content panel, which holds a grid of items. Two bottom sheets with their toolbars,
 * the delete questions and the pop-ups go on the caller's canvas, while the info form gets a
 * canvas of its own above it. Most objects start hidden, and the components driving the sheets sit
 * on the canvas object so that they stay active meanwhile.
 */
#include "app/scenes/album_objects.h"

#include "app/scenes/paged_grid.h"
#include "app/scenes/save_form_objects.h"

#include "app/scenes/scene_settings.h"
#include "app/scenes/ui_build.h"
#include "account/account_activation_panel.h"
#include "account/account_controll.h"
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
#include "account/account_controll_panel.h"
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
    // The nearly clear image gives the button a surface to be hit on. Siblings added later lie
    // above this button and take their own taps, so call this after the pictures and before any
    // smaller button.
    auto& button = Area("Button", go, {0, 0}, {1, 1});
    button.AddComponent<engine::Image>().color = engine::Color{1, 1, 1, 0.01f};
    return button.AddComponent<engine::Button>();
}

// A grid of `columns` cells a row over the view, whose template is moved under it.
NewPullableGridController& PagedGrid(GameObject& view, int columns, GameObject& cellTemplate) {
    // The template stays inactive in the view, so it does not show up as a cell itself.
    cellTemplate.transform().SetParent(&view.transform(), false);
    cellTemplate.SetActive(false);
    auto& adapter = BuildPagedGrid(view, cellTemplate, columns);
    // Set after BuildPagedGrid, which supplies the layout. Spacing goes through Units, unlike the
    // sizes given to Place. Three 300-unit cells with two gaps of 20 need 940 units, and a view
    // 0.94 of a 1080-unit screen offers about 1015.
    adapter.Grid->gridLayout->SetSpacing({Units(20), Units(20)});
    return adapter;
}

// The parts a cell's cover or preview needs: the frame, the picture and the loading logo.
template <class Cell>
void CellPicture(Cell& cell, GameObject& go, engine::Ref<engine::RawImage>& picture) {
    // The cell types name their picture field differently, so the caller passes it in by
    // reference; mainRect and LoadingLogo must exist under those names. Children draw in the order
    // they are added: the album sign, the cover over it, then the loading logo.
    style::Background(go, engine::Color{1, 1, 1, 0.08f});
    // Clips a cover that grows beyond the frame, as one that is not square does when it fills a
    // square cell.
    go.AddComponent<engine::RectMask2D>();
    cell.mainRect = engine::AsRectTransform(go.transform());
    // An album without a cover shows the album's sign where its picture would be.
    auto& sign = Place(Ui("NoCover", go), 0.5f, 0.5f, 80, 80).AddComponent<engine::Image>();
    // The icon is requested at the pixel size it is shown at, so the 80 here and the 80 in Place
    // should change together.
    sign.SetSprite(style::IconSprite(Icon::Album, static_cast<int>(Units(80))));
    sign.color = style::Palette::kTextDim;
    sign.raycastTarget = false;
    // The picture fills the frame until its own size is known.
    auto& image = Fill(Ui("Cover", go)).template AddComponent<engine::RawImage>();
    image.raycastTarget = false;
    picture = &image;
    auto& logo = Place(Ui("LoadingLogo", go), 0.5f, 0.5f, 80, 80);
    auto& logoImage = logo.AddComponent<engine::Image>();
    logoImage.SetSprite(style::IconSprite(Icon::Album, static_cast<int>(Units(80))));
    logoImage.color = style::Palette::kTextDim;
    logoImage.raycastTarget = false;
    cell.LoadingLogo = &logo;
}

// Without a toolbar the cell's toolbarButton stays unset, so code using it has to allow for an
// empty reference.
AlbumPUI& AlbumCell(GameObject& parent, bool withToolbar) {
    GameObject& go = Ui("AlbumCell", parent);
    auto& cell = go.AddComponent<AlbumPUI>();
    CellPicture(cell, go, cell.image);
    // Added after the picture and before the toolbar button: a tap on the cover opens the cell,
    // and one on the corner reaches the toolbar.
    cell.mainButton = &AreaButtonOver(go);
    cell.albumName = &Label("Title", go, 0.5f, 0.1f, "", style::Size::kCaption);
    engine::AsRectTransform(cell.albumName->transform())->SetSizeDelta({Units(290), Units(60)});
    cell.albumName->alignment = engine::TextAnchor::MiddleCenter;
    // The name field lies almost exactly over the title, at 0.12 against 0.1, and starts hidden,
    // so the title shows until renaming turns the field on.
    auto& field = Place(Ui("NameField", go), 0.5f, 0.12f, 280, 80);
    style::Background(field, style::Palette::kControl);
    auto& input = field.AddComponent<engine::InputField>();
    input.textComponent = &style::AddText(field, "Text", "", style::Size::kCaption, engine::TextAnchor::MiddleLeft,
                                          style::Palette::kText, 12);
    field.SetActive(false);
    cell.titleInput = &input;
    auto& mark = Place(Ui("PublicMark", go), 0.1f, 0.9f, 60, 60);
    auto& markImage = mark.AddComponent<engine::Image>();
    markImage.SetSprite(style::IconSprite(Icon::Eye, static_cast<int>(Units(60))));
    markImage.color = style::Palette::kAccent;
    mark.SetActive(false);
    cell.publicIcon = &mark;
    cell.blinkAnimator = &go.AddComponent<engine::Animator>();
    if (withToolbar) cell.toolbarButton = &IconButton("Toolbar", go, Icon::More, 0.85f, 0.85f, 80);
    return cell;
}

// The same layering as an album cell but without title, name field or public mark, and the toolbar
// button is not optional.
Object3DUIExtended& ItemCell(GameObject& parent) {
    GameObject& go = Ui("ItemCell", parent);
    auto& cell = go.AddComponent<Object3DUIExtended>();
    CellPicture(cell, go, cell.rawImage);
    cell.button = &AreaButtonOver(go);
    cell.toolbarB = &IconButton("Toolbar", go, Icon::More, 0.85f, 0.85f, 80);
    return cell;
}

engine::Button& Entry(const char* name, GameObject& parent, float y, const std::string& text) {
    return MakeButton(name, parent, text, 0.5f, y, 700, 110);
}

// A hidden question with OK and cancel.
QuestionPanel& Question(const char* name, GameObject& parent, const std::string& text) {
    // The caption of the OK button is fixed to "Delete" whatever the question says. Neither button
    // gets a handler here; they are handed to the QuestionPanel.
    auto& go = Place(Ui(name, parent), 0.5f, 0.5f, 900, 500);
    style::PanelLook(go);
    Label("Text", go, 0.5f, 0.75f, text).alignment = engine::TextAnchor::MiddleCenter;
    auto& question = go.AddComponent<QuestionPanel>();
    question.okButton = &MakeButton("Ok", go, "Delete", 0.5f, 0.45f, 700, 110, Tone::Danger);
    question.cancelButton = &Entry("Cancel", go, 0.18f, "Cancel");
    go.SetActive(false);
    return question;
}

// A hidden bottom sheet over a screen-wide empty-space button; the entries go under `entries`.
GameObject& Sheet(const char* name, GameObject& parent, engine::Ref<engine::Button>& emptySpace, GameObject*& entries) {
    // Both reference parameters are outputs: emptySpace receives the button behind the sheet, and
    // entries the object whose area the entry positions are fractions of.
    auto& go = Panel(name, parent);
    auto& space = AreaButtonOver(go);
    // Replaces the faint white of AreaButtonOver with 40% black, so the same object dims the
    // screen and catches taps beside the sheet.
    space.gameObject().GetComponent<engine::Image>()->color = engine::Color{0, 0, 0, 0.4f};
    emptySpace = &space;
    // The sheet covers the bottom 35% of the panel. On a canvas 1920 units high that is 672, so
    // entries 0.22 apart sit about 148 apart, which leaves some 38 between buttons 110 high. A
    // fifth entry needs a taller sheet.
    auto& sheet = Area("Sheet", go, {0, 0}, {1, 0.35f});
    style::Background(sheet, style::Palette::kPanel, style::Size::kRadius * 1.5f);
    entries = &sheet;
    return go;
}

// Unlike the account inputs this one has no placeholder and keeps the default content type.
engine::InputField& Field(const char* name, GameObject& parent, float x, float y, float width) {
    auto& go = Place(Ui(name, parent), x, y, width, 110);
    style::Background(go, style::Palette::kControl);
    auto& field = go.AddComponent<engine::InputField>();
    field.textComponent = &style::AddText(go, "Text", "", style::Size::kBody, engine::TextAnchor::MiddleLeft,
                                          style::Palette::kText, style::Size::kSpacing);
    return field;
}

// Expects account.siSwitch to be set, since it is copied into the form. Order 21 puts this canvas
// above the account canvas at 20, so the form covers the sheet it is opened from.
EditContentInfoPanel& BuildInfoForm(Backend::AccountControll& account) {
    auto& canvasGo = engine::CreateUIObject("InfoFormCanvas");
    auto& formLayer = canvasGo.AddComponent<engine::Canvas>();
    formLayer.sortingOrder = 21;
    formLayer.insideSafeArea = true;
    auto& go = Panel("EditContentInfoPanel", canvasGo);
    style::Background(go, style::Palette::kScreen, 0);
    auto& form = go.AddComponent<EditContentInfoPanel>();
    form.previewImage = &Place(Ui("Preview", go), 0.5f, 0.78f, 500, 500).AddComponent<engine::RawImage>();
    form.previewImage->raycastTarget = false;
    form.previewShortSide = Units(360);
    form.LoadingLogo = &Place(Ui("LoadingLogo", go), 0.5f, 0.78f, 80, 80);
    form.LoadingLogo->AddComponent<engine::Image>().SetSprite(style::IconSprite(Icon::Album, static_cast<int>(Units(80))));
    form.ItemStatusText = &Label("Status", go, 0.5f, 0.6f);
    form.ItemStatusText->alignment = engine::TextAnchor::MiddleCenter;
    form.tileIF = &Field("Title", go, 0.5f, 0.53f, 900);
    form.newHashTagIF = &Field("Hashtag", go, 0.4f, 0.45f, 700);
    form.addHashTag = &MakeButton("AddHashtag", go, Icon::Add, 0.85f, 0.45f, 110, 110);
    auto& chips = Area("Hashtags", go, {0.05f, 0.36f}, {0.95f, 0.41f});
    // Hides the whole hashtag strip, including the content row inside it, so the form opens
    // without an empty band.
    chips.SetActive(false);
    form.hashTagScrollView = &chips;
    auto& content = Area("Content", chips, {0, 0}, {1, 1});
    auto& row = content.AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(Units(10));
    form.hashTagContent = &content;
    auto& chip = BuildHashtagChip(go);
    form.chipTemplate = &chip;
    // The two explanations occupy the same spot, so they are readable only while one of them is
    // off.
    form.publicPart = &Label("PublicPart", go, 0.5f, 0.3f, "Everyone can see this album").gameObject();
    form.privatePart = &Label("PrivatePart", go, 0.5f, 0.3f, "Only you can see this album").gameObject();
    form.publicText = &Label("PublicLabel", go, 0.25f, 0.25f, "Public");
    form.publicText->alignment = engine::TextAnchor::MiddleCenter;
    form.privateText = &Label("PrivateLabel", go, 0.75f, 0.25f, "Private");
    form.privateText->alignment = engine::TextAnchor::MiddleCenter;
    // The switch shares y 0.25 with the Public and Private labels on either side; move all three
    // together.
    auto& bar = BuildPublicPrivateSwitch(go, 0.25f);
    form.publicPrivateSwitch = &bar;
    auto& redistribute = Place(Ui("Redistribute", go), 0.5f, 0.18f, 120, 120);
    form.RedistributeToggle = &redistribute.AddComponent<engine::Toggle>();
    style::MakeToggleLook(*form.RedistributeToggle, Icon::Share);
    form.saveBtn = &MakeButton("Save", go, "Save", 0.5f, 0.08f, 600, 130, Tone::Accent);
    form.saveButtonLable = style::ControlLabel(form.saveBtn->gameObject());
    // These pop-ups are siblings of the form, created after it, so they draw over it and do not
    // depend on the form being active.
    form.titleMissingN = &Popup("TitleMissing", canvasGo, "Please give it a title");
    form.errorMessage = &Popup("FormError", canvasGo);
    auto& activate = Popup("ActivateAccount", canvasGo, "Please confirm your account first");
    form.activateAccount = &activate.gameObject();
    form.aControll = &account;
    form.signInSwitch = account.siSwitch;
    form.moreButton = &IconButton("More", go, Icon::More, 0.9f, 0.95f, 112, Tone::Control);
    // A child of the form added after its fields, so it dims and covers them when shown.
    form.morePanel = &Panel("MorePanel", go);
    style::Background(*form.morePanel, engine::Color{0, 0, 0, 0.5f}, 0);
    form.copyLinkB = &Entry("CopyLink", *form.morePanel, 0.8f, "Copy link");
    form.siteRootUrl = SceneSettings::Current().siteBaseUrl;
    // Created after the More panel and so drawn above it, which keeps Back within reach while that
    // panel is open.
    auto& back = IconButton("Back", go, Icon::Back, 0.1f, 0.95f, 112, Tone::Control);
    engine::Ref<EditContentInfoPanel> ref = &form;
    back.onClick.Add([ref] {
        if (ref) ref->HidePanel();
    });
    // Awake ran on the inactive object's first enable; the buttons are bound once there.
    return form;
}
}  // namespace

// The template gets its size before PagedGrid takes it over. The caller receives the grid
// controller and decides through withToolbar whether cells carry the corner button.
NewPullableGridController& BuildAlbumGrid(GameObject& parent, bool withToolbar) {
    auto& view = Area("Grid", parent, {0.03f, 0}, {0.97f, 1});
    auto& cell = AlbumCell(view, withToolbar);
    engine::AsRectTransform(cell.transform())->SetSizeDelta({Units(300), Units(300)});
    return PagedGrid(view, 3, cell.gameObject());
}

// Call once, after account.siSwitch is set: it adds components to the canvas and account objects,
// and a second call would add another set.
void BuildAlbumObjects(AccountControllPanel& panel, Backend::AccountControll& account, GameObject& canvasGo) {
    GameObject& panelGo = panel.gameObject();
    style::Background(panelGo, style::Palette::kScreen, 0);
    panel.aControll = &account;
    // On an object that stays active, so a profile arriving while the panel is hidden loads its picture.
    panel.searchController = &account.gameObject().AddComponent<Backend::SearchRequestController>();
    panel.signInSwitch = account.siSwitch;
    auto& frame = Place(Ui("PictureFrame", panelGo), 0.5f, 0.88f, 200, 200);
    frame.AddComponent<engine::RectMask2D>();
    auto& defaultPicture = Fill(Ui("DefaultPicture", frame));
    panel.defaultImage = &defaultPicture.AddComponent<engine::Image>();
    panel.defaultImage->SetSprite(style::IconSprite(Icon::Account, static_cast<int>(Units(200))));
    panel.defaultImage->color = style::Palette::kTextDim;
    // Lies over the default picture in the same clipped frame and starts inactive, so the icon
    // shows until the user's picture is switched on.
    auto& picture = Fill(Ui("UserPicture", frame));
    panel.userImage = &picture.AddComponent<engine::RawImage>();
    picture.SetActive(false);
    panel.closePanelB = &IconButton("Close", panelGo, Icon::Close, 0.1f, 0.95f, 112, Tone::Control);
    panel.showLogoutBtn = &MakeButton("Logout", panelGo, "Log out", 0.85f, 0.95f, 240, 100, Tone::Bare);

    // The upload header sits at the top of the panel.
    auto& headerGo = Area("Header", panelGo, {0, 0.97f}, {1, 1});
    auto& header = headerGo.AddComponent<PickingPanelHeaderController>();
    header.defaultPanel = &Area("Default", headerGo, {0, 0}, {1, 1});
    auto& uploading = Area("Uploading", headerGo, {0.2f, 0}, {0.8f, 1});
    Label("Label", uploading, 0.5f, 0.5f, "Uploading...", style::Size::kCaption).alignment = engine::TextAnchor::MiddleCenter;
    auto& sliderGo = Area("Progress", uploading, {0, 0}, {1, 0.2f});
    style::Background(sliderGo, style::Palette::kAccent, 4);
    header.progressSlider = &sliderGo.AddComponent<engine::Slider>();
    uploading.SetActive(false);
    header.uploadingPanel = &uploading;
    header.aControll = &account;

    // The albums: switched on for an active account.
    auto& albumsGo = Area("Albums", panelGo, {0, 0.1f}, {1, 0.66f});
    // Switched off before AlbumsParser is added, so the parser first wakes with its grid and its
    // content panel already assigned.
    albumsGo.SetActive(false);
    auto& parser = albumsGo.AddComponent<AlbumsParser>();
    parser.poolableGrid = &BuildAlbumGrid(albumsGo, true);
    panel.albumParser = &parser;
    // Placed on the canvas object, not on the sheet it drives, so hiding the sheet does not
    // disable it. Its remaining fields are filled in once the sheet exists, further down.
    auto& toolbar = canvasGo.AddComponent<AlbumsToolbar>();
    auto& newAlbum = MakeButton("NewAlbum", panelGo, "New album", 0.5f, 0.05f, 500, 110, Tone::Accent);
    toolbar.CreateNewAlbum = &newAlbum;

    auto& logout = Panel("LogoutPanel", canvasGo);
    style::Background(logout, engine::Color{0, 0, 0, 0.9f}, 0);
    Label("Text", logout, 0.5f, 0.6f, "Log out?").alignment = engine::TextAnchor::MiddleCenter;
    panel.logoutB = &Entry("Confirm", logout, 0.45f, "Log out");
    engine::Ref<GameObject> logoutRef = &logout;
    Entry("Cancel", logout, 0.3f, "Cancel").onClick.Add([logoutRef] {
        if (logoutRef) logoutRef->SetActive(false);
    });
    // This handler only closes the question; the button also goes to the account panel as logoutB.
    panel.logoutB->onClick.Add([logoutRef] {
        if (logoutRef) logoutRef->SetActive(false);
    });
    panel.logoutPanel = &logout;

    // The album content panel, over the account panel.
    auto& contentGo = Panel("AlbumContent", canvasGo);
    style::Background(contentGo, style::Palette::kScreen, 0);
    auto& content = contentGo.AddComponent<AlbumContentPanel>();
    content.sticker3DRequestController = &contentGo.AddComponent<Backend::Sticker3DRequestController>();
    content.AlbumTitle = &Label("Title", contentGo, 0.5f, 0.95f, "", style::Size::kTitle);
    engine::AsRectTransform(content.AlbumTitle->transform())->SetSizeDelta({Units(640), Units(110)});
    content.AlbumTitle->alignment = engine::TextAnchor::MiddleCenter;
    content.backButton = &IconButton("Back", contentGo, Icon::Back, 0.1f, 0.95f, 112, Tone::Control);
    content.aControll = &account;
    content.notification = &Popup("ContentNotice", canvasGo);
    // Ends at 0.88 to leave room for the title row at 0.95. On a canvas 1920 units high the items
    // stop near 1690 and the 112-unit back button starts at 1768.
    auto& itemsArea = Area("Items", contentGo, {0, 0.05f}, {1, 0.88f});
    auto& itemView = Area("Grid", itemsArea, {0.03f, 0}, {0.97f, 1});
    auto& itemCell = ItemCell(itemView);
    engine::AsRectTransform(itemCell.transform())->SetSizeDelta({Units(300), Units(300)});
    content.poolableGrid = &PagedGrid(itemView, 3, itemCell.gameObject());
    // Connects the album list to the content panel; it has to wait until that panel is built.
    parser.aContentPanel = &content;

    // The album toolbar.
    GameObject* albumEntriesGo = nullptr;
    auto& albumSheet = Sheet("AlbumToolbar", canvasGo, toolbar.EmptySpaceButton, albumEntriesGo);
    // Sheet has set the pointer by now; before that call it is null.
    GameObject& albumEntries = *albumEntriesGo;
    toolbar.toolbarPanel = &albumSheet;
    toolbar.PublishUnpublishButton = &Entry("Publish", albumEntries, 0.8f, "");
    // Finds the caption by its child name, so this line depends on MakeButton calling that child
    // "Label". The button is created with an empty caption, and the toolbar gets the text to fill
    // in.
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
    // The form sits on a separate canvas, and the item toolbar reaches it through this pointer.
    items.editContentP = &BuildInfoForm(account);

    // The tips component has its own root object, apart from the canvas that holds its pop-up.
    auto& tips = GameObject::Create("AlbumSaveTips").AddComponent<AlbumSaveTips>();
    tips.emc = &Popup("AlbumSaveTip", canvasGo, "Public albums can be seen by everyone");
}

}  // namespace app::scenes
