#include "app/scenes/carousel_objects.h"

#include "app/scenes/content_objects.h"
#include "app/scenes/ui_build.h"
#include "library/carousel/bottom_slider_controller.h"
#include "library/carousel/mode_picking_item.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"
#include "library/strip/recording_content_scroll_view.h"
#include "shell/modes/mode_controller.h"
#include "shell/onboarding/onbording_videos.h"
#include "shell/side_panel/side_panel_controller.h"

using engine::GameObject;

namespace app::scenes {
using namespace ui;

namespace {
// Sizes in the units of ui_build.h.
constexpr float kHeight = 270;       // the carousel, one page
constexpr float kLabelsWidth = 220;  // the label list: the expanded offset
constexpr float kLabelHeight = 90;   // one label, the label list's page
constexpr float kHandleWidth = 40;
constexpr float kCentreY = 0.36f;     // of the camera screen, above the strip's row
constexpr float kRightEdge = 0.84f;   // the side panel's column is to its right
// The carousel's translucent band over the camera's picture.
constexpr engine::Color kBand{0, 0, 0, 0.3f};

// Spans the parent's width from `left` to `right` (fractions), `height` units high, centred at y.
GameObject& Band(GameObject& go, float left, float right, float y, float height) {
    // Both anchors share one y, so the size delta alone gives the height, and its zero x keeps the
    // width equal to the anchor span.
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin({left, y});
    rect.SetAnchorMax({right, y});
    rect.SetSizeDelta({0, Units(height)});
    rect.SetAnchoredPosition({0, 0});
    return go;
}

// At the parent's left edge, centred in its height.
GameObject& LeftColumn(GameObject& go, float width, float height) {
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin({0, 0.5f});
    rect.SetAnchorMax({0, 0.5f});
    // The pivot is on the left edge, so position 0 puts that edge on the parent's; a centred pivot
    // would leave half the column outside.
    rect.SetPivot({0, 0.5f});
    rect.SetSizeDelta({Units(width), Units(height)});
    rect.SetAnchoredPosition({0, 0});
    return go;
}

// `pageUnits` must match the height of one item, or the list would snap between items. It is
// passed unconverted, since Units() is applied here.
engine::ScrollSnap& VerticalList(GameObject& go, float pageUnits) {
    go.AddComponent<engine::RectMask2D>();
    auto& snap = go.AddComponent<engine::ScrollSnap>();
    snap.horizontal = false;
    snap.pageSize = Units(pageUnits);
    return snap;
}

ModePickingItem& LabelTemplate(GameObject& templates) {
    auto& go = Place(Ui("CategoryLabel", templates), 0.5f, 0.5f, kLabelsWidth, kLabelHeight);
    auto& item = go.AddComponent<ModePickingItem>();
    item.label = &Label("Label", go, 0.6f, 0.5f, "", style::Size::kCaption);
    // Leaves 220 - 70 = 150 units for the text, keeping room for the icon on its left.
    engine::AsRectTransform(item.label->transform())->SetSizeDelta({Units(kLabelsWidth - 70), Units(kLabelHeight)});
    item.label->alignment = engine::TextAnchor::MiddleLeft;
    item.icon = &Place(Ui("Icon", go), 0.15f, 0.5f, 56, 56).AddComponent<engine::Image>();
    item.icon->SetSprite(style::IconSprite(Icon::Filters, static_cast<int>(Units(56))));
    item.icon->raycastTarget = false;
    // Inactive in its own right, so it would stay hidden even under an active parent.
    go.SetActive(false);
    return item;
}

// A page: its scroll view (clipped, scrolled sideways only) over the row of tiles.
ContainerDef& PageTemplate(GameObject& templates) {
    auto& go = Fill(Ui("Page", templates));
    auto& page = go.AddComponent<ContainerDef>();
    auto& view = Fill(Ui("SV", go));
    view.AddComponent<engine::RectMask2D>();
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.vertical = false;
    auto& row = TileRow("Container", view);
    // The row that scrolls is also the page's `container`, so tiles added there move with the
    // scroll view.
    scroll.content = engine::AsRectTransform(row.transform());
    page.SV = engine::AsRectTransform(view.transform());
    page.container = engine::AsRectTransform(row.transform());
    go.SetActive(false);
    return page;
}

RCMoreButton& MoreTemplate(GameObject& templates) {
    auto& button = MakeButton("More", templates, Icon::Add, 0.5f, 0.5f, 140, 180, Tone::OnPicture);
    auto& more = button.gameObject().AddComponent<RCMoreButton>();
    more.mainButton = &button;
    button.gameObject().SetActive(false);
    return more;
}

engine::GameObject& Tip(const char* name, GameObject& parent, const char* text) {
    // Across the carousel's band, inside the screen's margins.
    auto& go = Band(Ui(name, parent), 0, 1, 1.25f, 100);
    engine::AsRectTransform(go.transform())->SetSizeDelta({-2 * Units(style::Size::kMargin), Units(100)});
    auto& back = style::Background(go, style::Palette::kToast);
    back.raycastTarget = false;  // touches go through to what is under the tip
    Label("Text", go, 0.5f, 0.5f, text).alignment = engine::TextAnchor::MiddleCenter;
    go.SetActive(false);
    return go;
}
}  // namespace

bottomSLiderController& BuildCarouselObjects(ModeController& modes, OnbordingVideos* onboarding) {
    auto& root = Band(Ui("Carousel", *modes.complexRecordingPanel), 0, kRightEdge, kCentreY, kHeight);
    root.SetActive(false);  // filled before it comes up
    auto& carousel = root.AddComponent<bottomSLiderController>();
    carousel.items = {"Filters", "Masks", "Models", "Avatars"};
    carousel.SwipeChangeTreshold = Units(120);
    carousel.offsetVal = Units(kLabelsWidth);

    auto& labelsView = LeftColumn(Ui("LabelsView", root), kLabelsWidth, kHeight);
    labelsView.AddComponent<engine::RectMask2D>();
    carousel.labelsView = engine::AsRectTransform(labelsView.transform());
    auto& labels = LeftColumn(Ui("Labels", labelsView), kLabelsWidth, kHeight);
    carousel.modePicker = &VerticalList(labels, kLabelHeight);
    // The label list on the carousel's band, the category in force marked.
    auto& labelsBand = labelsView.AddComponent<engine::Image>();
    labelsBand.color = kBand;
    labelsBand.raycastTarget = false;
    labelsView.AddComponent<style::SnapListLook>().list = carousel.modePicker;

    auto& part = Fill(Ui("ResizablePart", root));
    part.AddComponent<engine::Image>().color = kBand;
    carousel.resizablePart = engine::AsRectTransform(part.transform());
    carousel.sliderHolder = &VerticalList(Fill(Ui("Pages", part)), kHeight);

    auto& handle = LeftColumn(Ui("Handle", root), kHandleWidth, kHeight * 0.6f);
    style::Background(handle, engine::Color{1, 1, 1, 0.6f}, kHandleWidth / 2);
    carousel.upDownPanel = engine::AsRectTransform(handle.transform());

    auto& name = Label("CategoryName", root, 0.5f, 0.5f);
    name.alignment = engine::TextAnchor::MiddleCenter;
    name.color = engine::Color{1, 1, 1, 0};
    carousel.catText = &name;

    // The avatar composer's rows; hidden until the avatar panel shows them.
    auto& heads = Band(Ui("Heads", root), 0, 1, 1.6f, kHeight);
    const int margin = static_cast<int>(Units(style::Size::kMargin));
    heads.AddComponent<engine::HorizontalLayoutGroup>().SetPadding({.left = margin, .right = margin});
    heads.SetActive(false);
    carousel.headsContainer = engine::AsRectTransform(heads.transform());
    auto& animations = Fill(Ui("AnimationsPanel", root));
    auto& animationRow = Fill(Ui("Animations", animations));
    animationRow.AddComponent<engine::HorizontalLayoutGroup>();
    animations.SetActive(false);
    carousel.animationsPanel = &animations;
    carousel.animationsController = engine::AsRectTransform(animationRow.transform());

    carousel.FilterTips = &Tip("FilterTips", root, "Tap a filter to try it");
    carousel.MaskTips = &Tip("MaskTips", root, "Tap a mask to put it on");
    carousel.AvatarTips = &Tip("AvatarTips", root, "Tap a body to start an avatar");

    auto& templates = Ui("Templates", root);
    templates.SetActive(false);
    carousel.sideItemPref = &LabelTemplate(templates);
    carousel.ContainerPref = &PageTemplate(templates);
    carousel.MoreButtomPref = &MoreTemplate(templates);
    carousel.ListItemPref = &BuildTileTemplate(templates);

    carousel.sidePanelC = GameObject::FindObjectOfType<NewUI::SIdePanelController>(true);
    // The strip's row comes in over the carousel's place: one row of content at a time.
    if (auto* row = GameObject::FindObjectOfType<RecordingContentScrollView>(true)) row->sharedPlace = &root;
    modes.bottomSlider = &carousel;
    if (onboarding) onboarding->bSliderC = &carousel;
    root.SetActive(true);
    return carousel;
}

}  // namespace app::scenes
