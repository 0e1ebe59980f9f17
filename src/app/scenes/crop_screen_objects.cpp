/*
 * Builds the cropping screen as one tree under its own canvas and hands every part the view works
 * with to a single ImageCropperView. Touches come in through the drag areas on the selection and
 * the corner handles, each naming the view and the part it moves. The aspect toggles carry their
 * limits themselves, in one group. Siblings created later are drawn above earlier ones, so the
 * order is picture, shades, selection, handles. The layer is set last, over the finished tree.
 */
#include "app/scenes/crop_screen_objects.h"

#include <iterator>
#include <string>

#include "app/scenes/ui_build.h"
#include "capture/editor/aspect_ratio_toggle.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "platform/cropper/image_cropper_view.h"

using engine::Color;
using engine::GameObject;

namespace app::scenes {
namespace {
namespace style = ui::style;
const Color kShade{0, 0, 0, 0.6f};

// For objects made as UI objects, which have a RectTransform; the result of the cast is
// dereferenced at once.
engine::RectTransform& Rect(GameObject& go) { return *engine::AsRectTransform(go.transform()); }

// Adds a plain coloured image; unlike ui::Fill it does not stretch the object. A touchable image
// with zero alpha is invisible but still takes touches, which the selection and the handles rely
// on.
engine::Image& Fill(GameObject& go, Color color, bool touchable) {
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = touchable;
    return image;
}

// One aspect choice. Equal limits fix the shape: at 0.8 a selection 400 wide is 500 high.
struct Ratio {
    const char* name;
    const char* label;
    float min, max;  // width / height; 0 leaves the side free
};
// The first entry is the one switched on at the start, so Free has to stay in front. The float in
// 9.0f / 16 matters: integer division would give 0, which means a free side.
const Ratio kRatios[] = {{"Free", "Free", 0, 0},
                         {"1x1", "1:1", 1, 1},
                         {"4x5", "4:5", 0.8f, 0.8f},
                         {"9x16", "9:16", 9.0f / 16, 9.0f / 16},
                         {"16x9", "16:9", 16.0f / 9, 16.0f / 9}};

// Reaches just the children that exist at the time of the call; anything added to the tree later
// keeps its own layer.
void OnLayer(GameObject& go, int layer) {
    go.layer = layer;
    for (engine::Transform* child : go.transform().children()) OnLayer(child->gameObject(), layer);
}
}  // namespace

platform::ImageCropperView& BuildCropScreen(int layer) {
    auto& canvasGo = engine::CreateUIObject("CropCanvas");
    auto& cropLayer = canvasGo.AddComponent<engine::Canvas>();
    cropLayer.sortingOrder = 30;  // above the editor and its blocker
    cropLayer.insideSafeArea = true;
    auto& view = canvasGo.AddComponent<platform::ImageCropperView>();
    // With a 110 unit handle centred on each corner, each reaches 55 inwards, so a selection at
    // this smallest side still has 50 units between two handles to be dragged by.
    view.minSelectionSide = ui::Units(160);

    auto& screen = ui::Panel("CropScreen", canvasGo);
    Fill(screen, style::Palette::kScreen, true);  // the editor below takes no touches meanwhile
    view.screen = &screen;

    // Ends at 0.2 of the height, which leaves the bottom free for the ratio row (0.105 to 0.165)
    // and the two buttons centred at 0.05.
    auto& area = ui::Area("PictureArea", screen, {0.04f, 0.2f}, {0.96f, 0.94f});
    view.pictureArea = &Rect(area);
    auto& picture = ui::Ui("Picture", area).AddComponent<engine::RawImage>();
    // The picture takes no touches itself; dragging belongs to the selection and handles above it.
    picture.raycastTarget = false;
    view.picture = &picture;
    // The position in this list is the index in view.shade: 0 below, 1 above, 2 left, 3 right.
    // Keep the order when editing the names.
    const char* shadeNames[] = {"ShadeBelow", "ShadeAbove", "ShadeLeft", "ShadeRight"};
    for (size_t i = 0; i < 4; ++i) {
        auto& shade = ui::Ui(shadeNames[i], area);
        Fill(shade, kShade, false);
        view.shade[i] = &Rect(shade);
    }

    // The selection takes the moving drags; its border is four lines along its edges.
    auto& selection = ui::Ui("Selection", area);
    Fill(selection, Color{0, 0, 0, 0}, true);
    auto& move = selection.AddComponent<platform::ImageCropperDragArea>();
    move.view = &view;
    move.part = platform::ImageCropperView::Part::Move;
    view.selection = &Rect(selection);
    const float line = ui::Units(4);
    // The anchors stretch each line along one edge of the selection, and the size adds to that
    // span: {0, line} is the full width and 4 units high. The borders therefore follow the
    // selection whenever it is resized, with no code of their own.
    const struct {
        const char* name;
        engine::Vector2 min, max, size;
    } edges[] = {{"BorderBottom", {0, 0}, {1, 0}, {0, line}},
                 {"BorderTop", {0, 1}, {1, 1}, {0, line}},
                 {"BorderLeft", {0, 0}, {0, 1}, {line, 0}},
                 {"BorderRight", {1, 0}, {1, 1}, {line, 0}}};
    for (const auto& edge : edges) {
        auto& go = ui::Ui(edge.name, selection);
        auto& rect = Rect(go);
        rect.SetAnchorMin(edge.min);
        rect.SetAnchorMax(edge.max);
        rect.SetSizeDelta(edge.size);
        rect.SetAnchoredPosition({0, 0});
        Fill(go, Color::white, false);
    }

    // Handles: a touch area larger than the visible square.
    const struct {
        const char* name;
        platform::ImageCropperView::Part part;
    } corners[] = {{"HandleLowerLeft", platform::ImageCropperView::Part::LowerLeft},
                   {"HandleUpperLeft", platform::ImageCropperView::Part::UpperLeft},
                   {"HandleUpperRight", platform::ImageCropperView::Part::UpperRight},
                   {"HandleLowerRight", platform::ImageCropperView::Part::LowerRight}};
    // The handles are children of the picture area, not of the selection, and come after it, so in
    // a corner the handle gets the touch and not the move area. Their index in view.handles
    // follows the list above.
    for (size_t i = 0; i < 4; ++i) {
        auto& handle = ui::Place(ui::Ui(corners[i].name, area), 0, 0, 110, 110);
        Fill(handle, Color{0, 0, 0, 0}, true);
        auto& drag = handle.AddComponent<platform::ImageCropperDragArea>();
        drag.view = &view;
        drag.part = corners[i].part;
        // The visible square takes no touches, so a drag that starts on it still lands on the
        // handle around it.
        Fill(ui::Place(ui::Ui("Mark", handle), 0.5f, 0.5f, 44, 44), Color::white, false);
        view.handles[i] = &Rect(handle);
    }

    // The aspect choices, one on at a time, in the style's toggle look; Free is on at first.
    auto& ratios = ui::Area("AspectRatios", screen, {0, 0.105f}, {1, 0.165f});
    auto& ratiosRect = *engine::AsRectTransform(ratios.transform());  // inside the screen's margins
    // The area spans the full width by its anchors; these offsets pull the left and right edges in
    // by one margin each.
    ratiosRect.SetOffsetMin({ui::Units(style::Size::kMargin), 0});
    ratiosRect.SetOffsetMax({-ui::Units(style::Size::kMargin), 0});
    auto& group = ratios.AddComponent<engine::ToggleGroup>();
    // Tapping the choice that is already on leaves it on, so there is always a ratio in force.
    group.allowSwitchOff = false;
    const int count = static_cast<int>(std::size(kRatios));
    for (int i = 0; i < count; ++i) {
        const Ratio& r = kRatios[i];
        // Centres the toggles in equal shares of the row: with five choices at 0.1, 0.3, 0.5, 0.7
        // and 0.9 of its width.
        auto& go = ui::Place(ui::Ui(r.name, ratios), (i + 0.5f) / count, 0.5f, 190, 100);
        auto& toggle = go.AddComponent<engine::Toggle>();
        // The starting state is set silently and before the toggle joins the group, so building
        // the screen does not count as a choice by the user.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        style::MakeToggleLook(toggle, ui::Shows(r.label));
        auto& choice = go.AddComponent<AspectRatioToggle>();
        choice.toggle = &toggle;
        choice.aspectRatioMin = r.min;
        choice.aspectRatioMax = r.max;
        choice.activeColor = style::Palette::kOnAccent;
        choice.inActiveColor = style::Palette::kText;
        choice.defaultToggle = i == 0;
        // Looks up the label on the finished toggle, so it has to come after MakeToggleLook, which
        // is given the text.
        choice.text = style::ControlLabel(go);
    }

    view.cancelButton = &ui::MakeButton("Cancel", screen, "Cancel", 0.22f, 0.05f, 320, 110);
    view.doneButton = &ui::MakeButton("Done", screen, "Done", 0.78f, 0.05f, 320, 110, ui::Tone::Accent);

    // Has to stay behind the last object created, so that the buttons, toggles and handles all end
    // up on the given layer.
    OnLayer(canvasGo, layer);
    return view;
}

}  // namespace app::scenes
