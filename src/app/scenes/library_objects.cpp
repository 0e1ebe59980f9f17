/*
 * Builds the library's screens on one canvas: the search frame with its tabs, field and results,
 * the item preview, the link dialog and a notice. Panels are filled while inactive and then
 * switched on or left off, so their components find their fields set when first enabled. Cells,
 * tabs and tags are made once as inactive templates under a hidden holder. The camera screen's
 * variant first looks up the existing panels, then builds the library and wires the two together,
 * so those panels have to exist before it runs.
 */
#include "app/scenes/library_objects.h"

#include <algorithm>

#include "app/scenes/paged_grid.h"
#include "app/scenes/ui_build.h"
#include "backend/search/search_request_controller.h"
#include "backend/search/sticker3d_request_controller.h"
#include "engine/gui/canvas.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/slider.h"
#include "library/links/external_open_panel.h"
#include "account/account_controll_panel.h"
#include "library/album_content_panel.h"
#include "hub/complex_recording_controller.h"
#include "shell/links/firebase_services_controll.h"
#include "shell/side_panel/side_panel_controller.h"
#include "library/preview/preview_panle_controller.h"
#include "library/preview/preview_tag.h"
#include "library/search/object3d_ui.h"
#include "library/search/search_panel_controller.h"
#include "library/search/search_tab_item.h"
#include "library/search/sticker3d_dl_ctrl.h"
#include "library/search/sticker3d_search_panel.h"
#include "ui/grids/new_pullable_grid_controller.h"
#include "ui/input/custom_input_field.h"
#include "ui/grids/pagination_controller.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;

namespace {
// Labels don't take raycasts, so a tap on the text reaches the button it lies on, as in the tabs
// and tag chips.
engine::Text& AreaLabel(const char* name, GameObject& parent, engine::Vector2 min, engine::Vector2 max,
                        const std::string& text = "") {
    auto& label = Area(name, parent, min, max).AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(style::TextPixels(style::Size::kBody));
    label.raycastTarget = false;
    label.color = engine::Color::white;
    label.alignment = engine::TextAnchor::MiddleCenter;
    return label;
}

engine::Button& AreaButton(const char* name, GameObject& parent, const Shows& shows, engine::Vector2 min,
                           engine::Vector2 max, Tone tone = Tone::Control) {
    GameObject& go = Area(name, parent, min, max);
    auto& button = go.AddComponent<engine::Button>();
    style::ControlLook(go, shows, tone);
    return button;
}

SearchTabItem& TabTemplate(GameObject& parent) {
    GameObject& go = Place(Ui("Tab", parent), 0.5f, 0.5f, 300, 100);
    auto& tab = go.AddComponent<SearchTabItem>();
    // The clear image shows nothing but gives the tab's button an area to be hit, as the label
    // ignores raycasts.
    go.AddComponent<engine::Image>().color = engine::Color::clear;
    tab.button = &go.AddComponent<engine::Button>();
    tab.label = &AreaLabel("Title", go, {0, 0.15f}, {1, 1});
    auto& underline = Area("Underline", go, {0.1f, 0}, {0.9f, 0.08f});
    style::Background(underline, style::Palette::kAccent, 4);
    tab.underline = &underline;
    go.SetActive(false);
    return tab;
}

// The picture is created after the button and so is drawn over it; with its raycasts off, taps
// still land on the button. It is inset by 5% on each side, which leaves 270 of the cell's 300
// units.
Object3DUI& CellTemplate(GameObject& parent) {
    GameObject& go = engine::CreateUIObject("ResultCell", &parent.transform());
    engine::AsRectTransform(go.transform())->SetSizeDelta({Units(300), Units(300)});
    auto& cell = go.AddComponent<Object3DUI>();
    cell.mainButton = &AreaButton("Button", go, Icon::Models, {0, 0}, {1, 1});
    cell.image = &Area("Preview", go, {0.05f, 0.05f}, {0.95f, 0.95f}).AddComponent<engine::RawImage>();
    cell.image->raycastTarget = false;
    go.SetActive(false);
    return cell;
}

PreviewPanleController& BuildPreview(GameObject& canvas, GameObject& templates) {
    // Filled while inactive: its first enabling binds the buttons.
    auto& holder = Area("ItemPreview", canvas, {0, 0}, {1, 1});
    holder.SetActive(false);
    auto& preview = holder.AddComponent<PreviewPanleController>();
    // The preview has a request controller of its own on the same object, separate from the one
    // the search panel uses.
    preview.searchController = &holder.AddComponent<Backend::SearchRequestController>();
    auto& card = Area("Card", holder, {0, 0}, {1, 1});
    style::Background(card, style::Palette::kScreen, 0);
    preview.previewPanel = &card;
    preview.backButton = &IconButton("Back", card, Icon::Back, 0.1f, 0.95f, 112, Tone::Control);
    preview.title = &AreaLabel("Title", card, {0.2f, 0.92f}, {0.78f, 0.99f});
    preview.title->SetFontSize(style::TextPixels(style::Size::kTitle));
    // Until the picture comes, its place shows a model's sign.
    auto& frame = Area("PictureFrame", card, {0.1f, 0.45f}, {0.9f, 0.9f});
    style::Background(frame, style::Palette::kPanel).raycastTarget = false;
    style::AddIcon(frame, Icon::Models, 0.3f, style::Palette::kTextDim).raycastTarget = false;
    preview.preview = &Area("Picture", card, {0.1f, 0.45f}, {0.9f, 0.9f}).AddComponent<engine::RawImage>();
    preview.preview->raycastTarget = false;

    auto& author = Area("Author", card, {0.05f, 0.33f}, {0.2f, 0.42f});
    // The placeholder and the user's picture fill the same rectangle. The picture is created
    // second, so it covers the placeholder once it has something to show.
    preview.defaultImage = &Area("Placeholder", author, {0, 0}, {1, 1}).AddComponent<engine::Image>();
    {
        // The icon is made to the shorter side of the area as laid out at this moment, so the
        // parents' anchors must already be set. preserveAspect then keeps it from stretching along
        // the longer side.
        const engine::Vector2 size = engine::AsRectTransform(preview.defaultImage->transform())->rect().size();
        preview.defaultImage->SetSprite(style::IconSprite(Icon::Account, static_cast<int>(std::min(size.x, size.y))));
        preview.defaultImage->preserveAspect = true;
    }
    preview.defaultImage->color = style::Palette::kTextDim;
    preview.userImage = &Area("Picture", author, {0, 0}, {1, 1}).AddComponent<engine::RawImage>();
    preview.userImage->raycastTarget = false;
    preview.authorUserName = &AreaLabel("UserName", card, {0.22f, 0.38f}, {0.95f, 0.42f});
    preview.authorUserName->alignment = engine::TextAnchor::MiddleLeft;
    preview.authorName = &AreaLabel("FullName", card, {0.22f, 0.33f}, {0.95f, 0.37f});
    preview.authorName->alignment = engine::TextAnchor::MiddleLeft;

    auto& tags = Area("Tags", card, {0.05f, 0.24f}, {0.95f, 0.3f});
    auto& row = tags.AddComponent<engine::HorizontalLayoutGroup>();
    row.SetSpacing(Units(20));
    // With width control and expansion both off, chips keep their own widths instead of being
    // stretched across the row.
    row.SetChildControlWidth(false);
    row.SetChildForceExpandWidth(false);
    preview.tagsContainer = engine::AsRectTransform(tags.transform());
    // The chip is made under the templates and not in the row, so the row starts out empty.
    auto& chipGo = Place(Ui("Tag", templates), 0.5f, 0.5f, 200, 90);
    auto& chip = chipGo.AddComponent<previewTag>();
    chip.mainButton = &chipGo.AddComponent<engine::Button>();
    style::Background(chipGo, style::Palette::kControl, 45);
    chip.text = &AreaLabel("Text", chipGo, {0, 0}, {1, 1});
    chip.text->SetFontSize(style::TextPixels(style::Size::kCaption));
    chipGo.SetActive(false);
    preview.tagTemplate = &chip;

    preview.downloadProgress = &Area("Progress", card, {0.1f, 0.16f}, {0.9f, 0.18f}).AddComponent<engine::Slider>();
    preview.openButton = &MakeButton("Open", card, "Open", 0.5f, 0.09f, 600, 130, Tone::Accent);
    // Points at the label MakeButton has already put on the button, so the preview can change that
    // text without adding a second one.
    preview.openButtonLable = style::ControlLabel(preview.openButton->gameObject());

    preview.moreButton = &IconButton("More", card, Icon::More, 0.9f, 0.95f, 112, Tone::Control);
    // Overlaps the top of the picture, which reaches 0.9 of the card's height; being created
    // later, it is drawn above it.
    auto& more = Area("MorePanel", card, {0.5f, 0.8f}, {0.97f, 0.9f});
    style::PanelLook(more, style::Palette::kControl);
    preview.copyLinkButton = &AreaButton("CopyLink", more, Shows(Icon::Link, "Copy link"), {0, 0}, {1, 1});
    more.SetActive(false);
    preview.morePanel = &more;
    // The card goes off before the holder comes on: the holder's first enabling binds the
    // controller while nothing is visible yet. With the order swapped, an empty preview would be
    // active for that step.
    card.SetActive(false);
    holder.SetActive(true);
    return preview;
}

// The dialog is off before its component is added, and unlike the preview's holder it is left off
// on return. The field named BuyButton holds the button labelled "Open".
ExternalOpenPanel& BuildLinkDialog(GameObject& canvas) {
    auto& go = Place(Ui("LinkDialog", canvas), 0.5f, 0.5f, 900, 1100);
    go.SetActive(false);
    style::PanelLook(go);
    auto& dialog = go.AddComponent<ExternalOpenPanel>();
    dialog.Title = &AreaLabel("Title", go, {0.05f, 0.85f}, {0.95f, 0.97f});
    dialog.Preview = &Area("Preview", go, {0.15f, 0.3f}, {0.85f, 0.82f}).AddComponent<engine::RawImage>();
    dialog.BuyButton = &AreaButton("Open", go, "Open", {0.55f, 0.07f}, {0.95f, 0.18f}, Tone::Accent);
    dialog.CancelButton = &AreaButton("Cancel", go, "Cancel", {0.05f, 0.07f}, {0.45f, 0.18f});
    return dialog;
}
}  // namespace

// Either panel may be null: both are merely stored in the frame here, and the camera screen's
// variant passes null for one it can't find.
LibraryObjects BuildLibraryObjects(GameObject* sidePanel, GameObject* bottomPanel) {
    // Over the capture screen and the editor, under the upload and account screens.
    auto& canvasGo = engine::CreateUIObject("LibraryCanvas");
    auto& libraryLayer = canvasGo.AddComponent<engine::Canvas>();
    libraryLayer.sortingOrder = 12;
    libraryLayer.insideSafeArea = true;
    // Holder for the tab, cell and tag templates. It has no area and is inactive, and each
    // template is also off itself, so a copy placed elsewhere has to be switched on.
    auto& templates = Area("LibraryTemplates", canvasGo, {0, 0}, {0, 0});
    templates.SetActive(false);
    // Created as an object of its own outside the canvas, so switching off the frame or the search
    // panel doesn't deactivate it.
    auto& dl = GameObject::Create("sticker3dDLCtrl").AddComponent<sticker3dDLCtrl>();

    auto& frameGo = Area("SearchFrame", canvasGo, {0, 0}, {1, 1});
    frameGo.SetActive(false);
    auto& frame = frameGo.AddComponent<SearchPanelController>();
    frame.SidePanel = sidePanel;
    frame.BottomPanel = bottomPanel;
    frame.tabTemplate = &TabTemplate(templates);

    // Filled while inactive: its first enabling binds the field and the grid.
    auto& searchGo = Area("LibrarySearch", frameGo, {0, 0}, {1, 1});
    searchGo.SetActive(false);
    style::Background(searchGo, style::Palette::kScreen, 0);
    auto& search = searchGo.AddComponent<Sticker3dSearchPanel>();
    search.sticker3DRequestController = &searchGo.AddComponent<Backend::Sticker3DRequestController>();
    search.DLCtrl = &dl;
    // The panel and the frame point at each other, so both must exist before this pair of links is
    // set.
    search.searchPanelC = &frame;
    frame.SearchPanel = &search;

    auto& tabs = Area("Tabs", searchGo, {0.02f, 0.92f}, {0.85f, 0.98f});
    auto& tabRow = tabs.AddComponent<engine::HorizontalLayoutGroup>();
    tabRow.SetChildForceExpandWidth(false);
    tabRow.SetChildControlWidth(false);
    // The tab row and the close button belong to the frame's controller but lie inside the search
    // panel, so they appear and vanish with that panel.
    frame.container = &tabs.transform();
    frame.closeButton = &IconButton("Close", searchGo, Icon::Close, 0.92f, 0.95f, 112, Tone::Control);

    auto& fieldArea = Area("Field", searchGo, {0.05f, 0.85f}, {0.95f, 0.9f});
    style::Background(fieldArea, style::Palette::kControl);
    auto& field = fieldArea.AddComponent<CustomInputField>();
    {
        auto& iconRect = *engine::AsRectTransform(style::AddIcon(fieldArea, Icon::Search, 0.6f, style::Palette::kTextDim).transform());
        // Both anchors sit on the middle of the left edge, which makes the position an offset from
        // that edge: 50 units in, whatever the field's width.
        iconRect.SetAnchorMin({0, 0.5f});
        iconRect.SetAnchorMax({0, 0.5f});
        iconRect.SetAnchoredPosition({Units(50), 0});
    }
    auto& fieldText = AreaLabel("Text", fieldArea, {0.1f, 0}, {0.98f, 1});
    fieldText.alignment = engine::TextAnchor::MiddleLeft;
    field.textComponent = &fieldText;
    // Uses the same rectangle and alignment as the typed text, so the hint sits exactly where the
    // input will appear.
    auto& fieldHint = AreaLabel("Placeholder", fieldArea, {0.1f, 0}, {0.98f, 1}, "Search");
    fieldHint.alignment = engine::TextAnchor::MiddleLeft;
    fieldHint.color = style::Palette::kTextDim;
    field.placeholder = &fieldHint;
    search.searchInputField = &field;

    // Lies in the strip between the field, which ends at 0.85, and the results, which start at
    // 0.79, so showing it doesn't move or cover either.
    auto& noMatches = AreaLabel("NoMatches", searchGo, {0.05f, 0.8f}, {0.95f, 0.84f},
                                "Nothing found. Here is what others like:");
    noMatches.gameObject().SetActive(false);
    search.noMatchesText = &noMatches;

    auto& results = Area("Results", searchGo, {0.02f, 0.02f}, {0.98f, 0.79f});
    search.searchResultsPanel = &results;
    search.poolableGrid = &BuildPagedGrid(Area("Grid", results, {0, 0}, {1, 1}), CellTemplate(templates).gameObject(), 3);
    // The page-button bar under the results: its buttons show once it has been given pages.
    auto& pages = Area("Pagination", results, {0.3f, 0}, {0.7f, 0.05f});
    auto& pager = pages.AddComponent<PaginationController>();
    pager.prevPageButton = &AreaButton("Previous", pages, Icon::Back, {0, 0}, {0.45f, 1});
    pager.nextPageButton = &AreaButton("Next", pages, "Next", {0.55f, 0}, {1, 1});
    pager.prevPageButton->gameObject().SetActive(false);
    pager.nextPageButton->gameObject().SetActive(false);

    // The frame may start now that its template, container, close button and search panel are set.
    // The search panel's own flag is still off, so nothing shows and its first enabling is yet to
    // come.
    frameGo.SetActive(true);

    LibraryObjects built;
    built.frame = &frame;
    built.search = &search;
    // The preview, the dialog and the notice are added after the frame, in this order, so on the
    // shared canvas each is drawn above what came before. Reordering these calls would change what
    // covers what.
    built.preview = &BuildPreview(canvasGo, templates);
    // The preview exists only from here on. Setting it this late works because the search panel is
    // still inactive.
    search.previewC = built.preview;
    built.linkDialog = &BuildLinkDialog(canvasGo);
    built.linkNotice = &Popup("LinkNotice", canvasGo);
    return built;
}

// Each lookup is made once, at the time of the call; a panel created later isn't picked up. The
// searches pass true so that closed, inactive panels are found too.
LibraryObjects BuildLibraryForCameraScreen(GameObject& cameraScreen) {
    auto* side = GameObject::FindObjectOfType<NewUI::SIdePanelController>(true);
    GameObject* column = side ? side->sidePanelHolder.get() : nullptr;
    // Found by name under the camera screen. If the object is renamed, the lookup gives null and
    // the library is built without a bottom panel.
    engine::Transform* shutter = cameraScreen.transform().Find("Shutter");
    LibraryObjects built = BuildLibraryObjects(column, shutter ? &shutter->gameObject() : nullptr);
    if (side) side->searchPanelC = built.frame;
    // Without this object the library is still built and returned, only unlinked from it.
    if (auto* links = GameObject::FindObjectOfType<FireBaseServicesControll>(true)) {
        // Adds a new request controller at each call, so building the library twice would leave
        // two of them on this object.
        links->sRequestControll = &links->gameObject().AddComponent<Backend::Sticker3DRequestController>();
        links->eOpenPanel = built.linkDialog;
        // The account and album panels are stored whether found or not, so either field can be
        // null afterwards.
        links->aControll = GameObject::FindObjectOfType<AccountControllPanel>(true);
        links->aContent = GameObject::FindObjectOfType<AlbumContentPanel>(true);
        links->sucessNotfication = built.linkNotice;
        // loadingPanel and emc are copied as they stand now, so the hub's own fields have to be
        // filled before this call. Without a hub, both links keep the values they had.
        if (auto* hub = GameObject::FindObjectOfType<ComplexRecordingController>(true)) {
            links->loadingPanel = hub->loadingPanel;
            links->emc = hub->emc;
        }
    }
    return built;
}

}  // namespace app::scenes
