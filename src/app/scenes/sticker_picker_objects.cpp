/*
 * Builds the sticker picker as a tree of objects and wires its parts to one another by pointer.
 * BuildStickerPicker makes a shade button over the editor and a root parked below the screen, then
 * fills one panel with the handle, recent row, mode row, search field and two grids. A single
 * inactive StickerUI cell serves as the template for the recent row and both grids. At the end the
 * grids' managers and the recent pool are handed to the editor, and the panel is hidden so that
 * the picker starts closed.
 */
#include "app/scenes/sticker_picker_objects.h"
#include "engine/gui/content_size_fitter.h"

#include "app/scenes/paged_grid.h"
#include "app/scenes/ui_build.h"
#include "backend/search/search_request_controller.h"
#include "capture/editor/picker/buttons_toggle_group.h"
#include "capture/editor/picker/panel_drag_helper.h"
#include "capture/editor/picker/recent_stickers_pool.h"
#include "capture/editor/picker/search_field.h"
#include "capture/editor/picker/sticker_ui.h"
#include "capture/editor/picker/stickers_pool_manager.h"
#include "capture/editor/postprocess_controller.h"
#include "capture/editor/stickers_panel_controller.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/image.h"
#include "engine/gui/mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "ui/grids/cell_size_calculator.h"
#include "ui/grids/new_pullable_grid_controller.h"

using engine::GameObject;
using engine::RectTransform;

namespace app::scenes {
using ui::Area;
using ui::Icon;
using ui::Shows;
using ui::Tone;
namespace style = ui::style;

namespace {
// Placed by fractions of the parent, where MakeButton takes a centre and a size in units, so the
// button keeps its share of the row or cell it sits in.
engine::Button& AreaButton(const char* name, GameObject& parent, const Shows& shows, engine::Vector2 min,
                           engine::Vector2 max, Tone tone = Tone::Control) {
    GameObject& go = Area(name, parent, min, max);
    auto& button = go.AddComponent<engine::Button>();
    style::ControlLook(go, shows, tone);
    return button;
}

// A cell: a button over the whole cell, the preview surface and the download progress.
StickerUI& CellTemplate(GameObject& parent) {
    GameObject& go = engine::CreateUIObject("StickerCell", &parent.transform());
    engine::AsRectTransform(go.transform())->SetSizeDelta({ui::Units(240), ui::Units(240)});
    auto& cell = go.AddComponent<StickerUI>();
    cell.mainRect = engine::AsRectTransform(go.transform());
    cell.button = &AreaButton("Button", go, Icon::Sticker, {0, 0}, {1, 1});
    // AreaButton adds no Image itself, so this relies on ControlLook having put one on the
    // button's object. The faint white tint shows an empty cell until a preview covers it.
    cell.button->gameObject().GetComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0.08f};
    if (engine::Transform* icon = cell.button->transform().Find("Icon"))
        icon->gameObject().GetComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0.25f};
    cell.rawImage = &Area("Preview", go, {0, 0}, {1, 1}).AddComponent<engine::RawImage>();
    // The preview covers the whole button, so it has to let touches through or the cell could not
    // be tapped.
    cell.rawImage->raycastTarget = false;
    auto& loader = Area("Loader", go, {0.3f, 0.3f}, {0.7f, 0.7f}).AddComponent<engine::Image>();
    loader.type = engine::Image::Type::Filled;
    // The loader spans 0.3 to 0.7 of the cell, and 0.4 of 240 units is 96, so the disc is made at
    // the size it is shown. Keep the two in step when the cell size changes.
    loader.SetSprite(style::DiscSprite(static_cast<int>(ui::Units(96))));
    loader.color = style::Palette::kAccent;
    loader.raycastTarget = false;
    cell.loadingProgress = &loader;
    // The cell is only a pattern to copy, so it stays inactive itself.
    go.SetActive(false);
    return cell;
}

// A vertical grid of four columns that pages through the search of one sticker type.
StickersPoolManager& Grid(const char* name, GameObject& area, Backend::StickerType type, StickerUI& cell) {
    GameObject& view = Area(name, area, {0, 0}, {1, 1});
    auto& adapter = BuildPagedGrid(view, cell.gameObject(), 4);
    // The component is added before its fields are filled, so its enable step is run again below,
    // once the type, the adapter and the search controller are all in place.
    auto& manager = view.AddComponent<StickersPoolManager>();
    manager.stickerType = type;
    manager.infiniteScroll = &adapter;
    manager.searchRequestController = &view.AddComponent<Backend::SearchRequestController>();
    // Listening starts with the adapter set.
    manager.OnDisable();
    // The disable call just before keeps the pair balanced, so the enable step does not run twice
    // in a row.
    manager.OnEnable();
    return manager;
}
}  // namespace

StickersPanelController& BuildStickerPicker(GameObject& canvas, PostprocessController& editor) {
    // A tap on the rest of the editor closes the picker.
    GameObject& emptyArea = Area("PickerEmptySpace", canvas, {0, 0}, {1, 1});
    emptyArea.AddComponent<engine::Image>().color = engine::Color{0, 0, 0, 0.3f};  // shades the editor, takes the touches
    auto& emptySpace = emptyArea.AddComponent<engine::Button>();
    // Hidden until the picker opens; otherwise its image over the whole canvas would take the
    // touches meant for the editor.
    emptySpace.gameObject().SetActive(false);

    // One screen high, below the screen while closed; opening moves it up by fractions of its height.
    GameObject& root = Area("StickerPicker", canvas, {0, -1}, {1, 0});
    // With anchors from -1 to 0 the root's top edge lies on the canvas's bottom edge. Raised by
    // half its height, for example, it shows the part of the panel from 0.5 upwards.
    auto& picker = root.AddComponent<StickersPanelController>();
    picker.rectTransform = engine::AsRectTransform(root.transform());
    picker.emptySpaceButton = &emptySpace;
    picker.pControll = &editor;
    // The panel is divided into bands that meet without gaps, from the bottom: grids 0 to 0.64,
    // recent row to 0.8, mode row to 0.86, search to 0.92, handle area to 1. Moving one border
    // means moving its neighbour's too.
    GameObject& panel = Area("PickerPanel", root, {0, 0}, {1, 1});
    style::Background(panel, style::Palette::kPanel, style::Size::kRadius * 1.5f);
    picker.panel = &panel;

    // The handle area: drags move the panel, the handle toggles half and full opening.
    GameObject& handleArea = Area("HandleArea", panel, {0, 0.92f}, {1, 1});
    // Fully transparent, yet still a graphic that touches can land on, so a drag can start
    // anywhere on the strip and not only on the handle.
    handleArea.AddComponent<engine::Image>().color = engine::Color::clear;
    picker.stickersPanelDragHelper = &handleArea.AddComponent<Postprocess::UI::PanelDragHelper>();
    picker.shapeButton = &AreaButton("Handle", handleArea, Icon::ArrowUp, {0.4f, 0.2f}, {0.6f, 0.8f}, Tone::Bare);

    GameObject& templates = Area("PickerTemplates", root, {0, 0}, {0, 0});
    templates.SetActive(false);
    // The recent row and both grids share this one template, so a change to it shows in all three.
    StickerUI& cell = CellTemplate(templates);

    // The recent row, and the mode row shown when fully open. Opening fully raises the grids' top
    // and the recent row by 0.16 of the panel: the grids then take the recent row's place, just
    // below the mode row.
    GameObject& recentArea = Area("RecentRow", panel, {0, 0.64f}, {1, 0.8f});
    picker.recentPanel = engine::AsRectTransform(recentArea.transform());
    // Clips the stickers that are scrolled past the row's ends.
    recentArea.AddComponent<engine::RectMask2D>();
    auto& recentScroll = recentArea.AddComponent<engine::ScrollRect>();
    recentScroll.vertical = false;
    GameObject& recentContent = engine::CreateUIObject("Content", &recentArea.transform());
    {
        // From the row's left edge over its height, as wide as its stickers.
        auto& rect = *engine::AsRectTransform(recentContent.transform());
        rect.SetAnchorMin({0, 0});
        rect.SetAnchorMax({0, 1});
        // With the pivot on the left edge, the content grows to the right as stickers are added
        // and its first sticker stays in place.
        rect.SetPivot({0, 0.5f});
        rect.SetSizeDelta({0, 0});
        rect.SetAnchoredPosition({0, 0});
        // The fitter takes its width from the preferred width of the grid layout added below; the
        // height comes from the anchors, which stretch over the row.
        recentContent.AddComponent<engine::ContentSizeFitter>().SetHorizontalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    }
    auto& recentLayout = recentContent.AddComponent<engine::GridLayoutGroup>();
    recentLayout.SetConstraint(engine::GridLayoutGroup::Constraint::FixedRowCount);
    // One fixed row makes further stickers add columns, which suits a scroll that only moves
    // sideways.
    recentLayout.SetConstraintCount(1);
    recentScroll.content = engine::AsRectTransform(recentContent.transform());
    auto& recent = recentArea.AddComponent<RecentStickersPool>();
    recent.stickerTemplate = &cell;
    recent.stickersParent = &recentContent.transform();
    recent.stickersScrollRect = &recentScroll;

    GameObject& modes = Area("ModeRow", panel, {0, 0.8f}, {1, 0.86f});
    auto& toggles = modes.AddComponent<ButtonsToggleGroup>();
    auto& stickersMode = AreaButton("Stickers", modes, "Stickers", {0.03f, 0.05f}, {0.49f, 0.95f});
    auto& gifsMode = AreaButton("Gifs", modes, "GIFs", {0.51f, 0.05f}, {0.97f, 0.95f});
    toggles.buttons = {{&stickersMode, nullptr}, {&gifsMode, nullptr}};
    // Both lambdas hold the picker by plain reference. The buttons sit below the picker's own
    // object, so keep them there if the layout is rearranged.
    stickersMode.onClick.Add([&picker] { picker.SetPanelMode(false); }, &picker);
    gifsMode.onClick.Add([&picker] { picker.SetPanelMode(true); }, &picker);
    picker.gifsStickersArtworks = &toggles;
    modes.SetActive(false);

    // The query, then the two grids.
    GameObject& searchArea = Area("Search", panel, {0.05f, 0.86f}, {0.95f, 0.92f});
    style::Background(searchArea, style::Palette::kControl);
    auto& field = searchArea.AddComponent<CustomInputField>();
    auto& label = Area("Text", searchArea, {0.04f, 0}, {0.96f, 1}).AddComponent<engine::Text>();
    label.SetFontSize(style::TextPixels(style::Size::kBody));
    label.alignment = engine::TextAnchor::MiddleLeft;
    label.color = style::Palette::kText;
    // Touches on the text pass through to the search field's background behind it.
    label.raycastTarget = false;
    field.textComponent = &label;
    auto& hint = style::AddText(searchArea, "Placeholder", "Search stickers", style::Size::kBody,
                                engine::TextAnchor::MiddleLeft, style::Palette::kTextDim);
    // The same left inset as the label's 0.04, so the placeholder and the typed query start at the
    // same place.
    engine::AsRectTransform(hint.transform())->SetAnchorMin({0.04f, 0});
    field.placeholder = &hint;

    GameObject& gridsArea = Area("Grids", panel, {0, 0}, {1, 0.64f});
    picker.stickersScrollView = engine::AsRectTransform(gridsArea.transform());
    StickersPoolManager& stickers = Grid("StickersGrid", gridsArea, Backend::StickerType::Sticker, cell);
    StickersPoolManager& gifs = Grid("GifsGrid", gridsArea, Backend::StickerType::Gif, cell);
    // Both grids fill the same area, so only one may show at a time and stickers come first. The
    // GIF grid is hidden only now, after Grid has run its enable step.
    gifs.gameObject().SetActive(false);
    // Grid adds no ScrollRect itself; these two come from what BuildPagedGrid puts on the view.
    picker.stickersScrollRect = stickers.gameObject().GetComponent<engine::ScrollRect>();
    picker.gifsScrollRect = gifs.gameObject().GetComponent<engine::ScrollRect>();

    // Added only once both grids exist, and enabled again after its fields are set, for the same
    // reason as the managers in Grid.
    auto& search = searchArea.AddComponent<SearchField>();
    search.searchInputField = &field;
    search.stickersPoolManager = &stickers;
    search.gifsPoolManager = &gifs;
    search.OnDisable();
    search.OnEnable();
    picker.searchField = &search;

    editor.stickersPoolManager = &stickers;
    editor.gifsPoolManager = &gifs;
    editor.stickersRecentManager = &recent;
    // Only the panel is hidden, not the root: the picker's controller sits on the root and has to
    // stay active to open the panel again.
    panel.SetActive(false);
    return picker;
}

}  // namespace app::scenes
