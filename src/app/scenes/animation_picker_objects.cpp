/*
 * Puts together the clip picker: a canvas with a panel across the screen, a snapping list inside
 * it, one inactive item as the template, and a button that goes into another panel.
 * BuildAnimationPicker creates these objects and links them to the controller, then returns the
 * controller. The caller reads animationButton from the result and hands that button to the
 * placer.
 */
#include "app/scenes/animation_picker_objects.h"

#include "app/scenes/ar_hands_objects.h"
#include "app/scenes/ui_build.h"
#include "sticker3d/animation_item.h"
#include "arworld/animation/animation_picker_controller.h"
#include "arworld/animation/model_controll_button.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gui/canvas.h"
#include "engine/gui/image.h"
#include "engine/gui/outline.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/selectable.h"
#include "engine/gui/text.h"

namespace app::scenes {
using engine::GameObject;

namespace {
// Dereferences without a check, so pass it only objects that carry a rect transform, as those from
// CreateUIObject do.
engine::RectTransform& Rect(GameObject& go) { return *engine::AsRectTransform(go.transform()); }
}  // namespace

AnimationPickerController& BuildAnimationPicker(GameObject& parent, GameObject& buttonParent) {
    auto& canvas = engine::CreateUIObject("AnimationPickerCanvas", &parent.transform());
    auto& layer = canvas.AddComponent<engine::Canvas>();
    // One above the placing canvas, which sorts at 5.
    layer.sortingOrder = 6;
    layer.insideSafeArea = true;
    auto& picker = canvas.AddComponent<AnimationPickerController>();

    // Across the screen above the placing buttons; the list's pages a third of its width apart.
    auto& panel = engine::CreateUIObject("AnimationPanel", &canvas.transform());
    ui::Span(panel, {0, 0.24f}, {1, 0.34f});
    panel.AddComponent<engine::Image>().color = ui::style::Palette::kControlOnPicture;
    auto& list = engine::CreateUIObject("List", &panel.transform());
    ui::Fill(list);
    auto& snap = list.AddComponent<engine::ScrollSnap>();
    const float page = static_cast<float>(engine::Screen::width()) / 3;
    // The tenth matches the panel's anchors, 0.34 - 0.24. On a screen 1080 by 2400 a page is 360
    // wide, and the item below becomes 352 by 232.
    const float high = static_cast<float>(engine::Screen::height()) * 0.1f;
    snap.pageSize = page;
    picker.panel = &panel;
    picker.scrollSnap = &snap;

    auto& item = engine::CreateUIObject("AnimationItem", &canvas.transform());
    Rect(item).SetSizeDelta({page - 8, high - 8});
    auto& image = ui::style::Background(item, {1, 1, 1, 0.15f});
    (void)image;
    auto& clip = item.AddComponent<Sticker3D::AnimationItem>();
    clip.button = &item.AddComponent<engine::Button>();
    auto& title = engine::CreateUIObject("Title", &item.transform());
    ui::Fill(title);
    auto& text = title.AddComponent<engine::Text>();
    text.SetFontSize(ui::style::TextPixels(ui::style::Size::kBody));
    text.alignment = engine::TextAnchor::MiddleCenter;
    text.raycastTarget = false;
    clip.title = &text;
    clip.outline = &title.AddComponent<engine::Outline>();
    clip.activeColor = {1, 0.85f, 0.2f, 1};
    clip.inactiveColor = {1, 1, 1, 0.7f};
    item.SetActive(false);
    picker.itemTemplate = &item;

    // Slot 1 lies between Move in slot 0 and Place in slot 2. The last argument must stay true: it
    // adds the ModelControllButton that the next line dereferences.
    auto& button = PlacingButton("Animations", buttonParent, ui::Shows(ui::Icon::Animation, "Animations"), 1, true).gameObject();
    auto& look = *button.GetComponent<ModelControllButton>();
    look.Activate(false);
    button.SetActive(false);
    picker.animationButton = &look;
    return picker;
}

}  // namespace app::scenes
