#include "app/scenes/sticker_picker_objects.h"

#include "app/scenes/grid_build.h"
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
namespace {
using ui::Area;

engine::Button& AreaButton(const char* name, GameObject& parent, engine::Vector2 min, engine::Vector2 max) {
    GameObject& go = Area(name, parent, min, max);
    go.AddComponent<engine::Image>();
    return go.AddComponent<engine::Button>();
}

// A cell: a button over the whole cell, the preview surface and the download progress.
StickerUI& CellTemplate(GameObject& parent) {
    GameObject& go = engine::CreateUIObject("StickerCell", &parent.transform());
    engine::AsRectTransform(go.transform())->SetSizeDelta({200, 200});
    auto& cell = go.AddComponent<StickerUI>();
    cell.mainRect = engine::AsRectTransform(go.transform());
    cell.button = &AreaButton("Button", go, {0, 0}, {1, 1});
    cell.button->gameObject().GetComponent<engine::Image>()->color = engine::Color{1, 1, 1, 0.1f};
    cell.rawImage = &Area("Preview", go, {0, 0}, {1, 1}).AddComponent<engine::RawImage>();
    cell.rawImage->raycastTarget = false;
    auto& loader = Area("Loader", go, {0.3f, 0.3f}, {0.7f, 0.7f}).AddComponent<engine::Image>();
    loader.type = engine::Image::Type::Filled;
    loader.raycastTarget = false;
    cell.loadingProgress = &loader;
    go.SetActive(false);
    return cell;
}

// A vertical grid of four columns that pages through the search of one sticker type.
StickersPoolManager& Grid(const char* name, GameObject& area, Backend::StickerType type, StickerUI& cell) {
    GameObject& view = Area(name, area, {0, 0}, {1, 1});
    auto& adapter = PagedGridView(view, 4, cell.gameObject());
    auto& manager = view.AddComponent<StickersPoolManager>();
    manager.stickerType = type;
    manager.infiniteScroll = &adapter;
    manager.searchRequestController = &view.AddComponent<Backend::SearchRequestController>();
    // Listening starts with the adapter set.
    manager.OnDisable();
    manager.OnEnable();
    return manager;
}
}  // namespace

StickersPanelController& BuildStickerPicker(GameObject& canvas, PostprocessController& editor) {
    // A tap on the rest of the editor closes the picker.
    auto& emptySpace = AreaButton("PickerEmptySpace", canvas, {0, 0}, {1, 1});
    emptySpace.gameObject().GetComponent<engine::Image>()->color = engine::Color::clear;
    emptySpace.gameObject().SetActive(false);

    // One screen high, below the screen while closed; opening moves it up by fractions of its height.
    GameObject& root = Area("StickerPicker", canvas, {0, -1}, {1, 0});
    auto& picker = root.AddComponent<StickersPanelController>();
    picker.rectTransform = engine::AsRectTransform(root.transform());
    picker.emptySpaceButton = &emptySpace;
    picker.pControll = &editor;
    GameObject& panel = Area("PickerPanel", root, {0, 0}, {1, 1});
    panel.AddComponent<engine::Image>().color = engine::Color{0.1f, 0.1f, 0.1f, 0.95f};
    picker.panel = &panel;

    // The handle area: drags move the panel, the handle toggles half and full opening.
    GameObject& handleArea = Area("HandleArea", panel, {0, 0.92f}, {1, 1});
    handleArea.AddComponent<engine::Image>().color = engine::Color::clear;
    picker.stickersPanelDragHelper = &handleArea.AddComponent<Postprocess::UI::PanelDragHelper>();
    picker.shapeButton = &AreaButton("Handle", handleArea, {0.4f, 0.2f}, {0.6f, 0.8f});

    GameObject& templates = Area("PickerTemplates", root, {0, 0}, {0, 0});
    templates.SetActive(false);
    StickerUI& cell = CellTemplate(templates);

    // The recent row, and the mode row shown instead of it when fully open.
    GameObject& recentArea = Area("RecentRow", panel, {0, 0.8f}, {1, 0.86f});
    picker.recentPanel = engine::AsRectTransform(recentArea.transform());
    recentArea.AddComponent<engine::RectMask2D>();
    auto& recentScroll = recentArea.AddComponent<engine::ScrollRect>();
    recentScroll.vertical = false;
    GameObject& recentContent = engine::CreateUIObject("Content", &recentArea.transform());
    auto& recentLayout = recentContent.AddComponent<engine::GridLayoutGroup>();
    recentLayout.SetConstraint(engine::GridLayoutGroup::Constraint::FixedRowCount);
    recentLayout.SetConstraintCount(1);
    recentScroll.content = engine::AsRectTransform(recentContent.transform());
    auto& recent = recentArea.AddComponent<RecentStickersPool>();
    recent.stickerTemplate = &cell;
    recent.stickersParent = &recentContent.transform();
    recent.stickersScrollRect = &recentScroll;

    GameObject& modes = Area("ModeRow", panel, {0, 0.8f}, {1, 0.86f});
    auto& toggles = modes.AddComponent<ButtonsToggleGroup>();
    auto& stickersMode = AreaButton("Stickers", modes, {0, 0}, {0.5f, 1});
    auto& gifsMode = AreaButton("Gifs", modes, {0.5f, 0}, {1, 1});
    toggles.buttons = {{&stickersMode, nullptr}, {&gifsMode, nullptr}};
    stickersMode.onClick.Add([&picker] { picker.SetPanelMode(false); }, &picker);
    gifsMode.onClick.Add([&picker] { picker.SetPanelMode(true); }, &picker);
    picker.gifsStickersArtworks = &toggles;
    modes.SetActive(false);

    // The query, then the two grids.
    GameObject& searchArea = Area("Search", panel, {0.05f, 0.86f}, {0.95f, 0.92f});
    searchArea.AddComponent<engine::Image>();
    auto& field = searchArea.AddComponent<CustomInputField>();
    auto& label = Area("Text", searchArea, {0, 0}, {1, 1}).AddComponent<engine::Text>();
    label.color = engine::Color::black;
    label.raycastTarget = false;
    field.textComponent = &label;

    GameObject& gridsArea = Area("Grids", panel, {0, 0}, {1, 0.8f});
    picker.stickersScrollView = engine::AsRectTransform(gridsArea.transform());
    StickersPoolManager& stickers = Grid("StickersGrid", gridsArea, Backend::StickerType::Sticker, cell);
    StickersPoolManager& gifs = Grid("GifsGrid", gridsArea, Backend::StickerType::Gif, cell);
    gifs.gameObject().SetActive(false);
    picker.stickersScrollRect = stickers.gameObject().GetComponent<engine::ScrollRect>();
    picker.gifsScrollRect = gifs.gameObject().GetComponent<engine::ScrollRect>();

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
    panel.SetActive(false);
    return picker;
}

}  // namespace app::scenes
