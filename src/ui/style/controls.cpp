#include "ui/style/controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"
#include "ui/style/shapes.h"

namespace Velmorant::UI::Style {
namespace {
using engine::GameObject;

engine::RectTransform* RectOf(GameObject& go) { return engine::AsRectTransform(go.transform()); }

// The rectangle's size in pixels; a control of the default height when it has no size yet.
engine::Vector2 PixelSize(GameObject& go) {
    auto* rect = RectOf(go);
    engine::Vector2 size = rect ? rect->rect().size() : engine::Vector2{0, 0};
    if (!(size.x >= 1)) size.x = Units(Size::kButtonHeight);
    if (!(size.y >= 1)) size.y = Units(Size::kButtonHeight);
    return size;
}

GameObject& FillChild(const char* name, GameObject& parent, float inset) {
    auto& go = engine::CreateUIObject(name, &parent.transform());
    auto& rect = *RectOf(go);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetOffsetMin({Units(inset), 0});
    rect.SetOffsetMax({-Units(inset), 0});
    return go;
}

engine::Image* FirstImage(GameObject& go) { return go.GetComponent<engine::Image>(); }

struct ToastRegistry {
    long long counter = 0;
    std::vector<engine::Ref<ToastSlot>> shown;
};
engine::PerRun<ToastRegistry> gToasts;
}  // namespace

engine::Color ToneColor(Tone tone) {
    switch (tone) {
        case Tone::Control: return Palette::kControl;
        case Tone::Accent: return Palette::kAccent;
        case Tone::OnPicture: return Palette::kControlOnPicture;
        case Tone::Danger: return Palette::kDanger;
        case Tone::Bare: return engine::Color{0, 0, 0, 0};
    }
    return Palette::kControl;
}

engine::Color ToneContentColor(Tone tone) { return tone == Tone::Accent ? Palette::kOnAccent : Palette::kText; }

engine::Image& Background(GameObject& go, engine::Color color, float radius) {
    auto* image = FirstImage(go);
    if (!image) image = &go.AddComponent<engine::Image>();
    const engine::Vector2 size = PixelSize(go);
    const int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
    const int r = radius < 0 ? std::min(w, h) / 2 : static_cast<int>(std::lround(Units(radius)));
    if (w == h && radius < 0) {
        image->SetSprite(DiscSprite(w));
        image->type = engine::Image::Type::Simple;
    } else {
        // Sliced: a panel of any size costs the corners' pixels, and keeps them round when it is resized.
        image->SetSprite(SlicedBoxSprite(std::min(r, std::min(w, h) / 2)));
        image->type = engine::Image::Type::Sliced;
    }
    image->color = color;
    return *image;
}

engine::Text& AddText(GameObject& parent, const char* name, const std::string& text, float units,
                      engine::TextAnchor alignment, engine::Color color, float inset) {
    auto& text_ = FillChild(name, parent, inset).AddComponent<engine::Text>();
    text_.SetText(text);
    text_.SetFontSize(TextPixels(std::max(units, Size::kMinText)));
    text_.alignment = alignment;
    text_.color = color;
    text_.raycastTarget = false;
    return text_;
}

engine::Image& AddIcon(GameObject& parent, Icon icon, float fraction, engine::Color color) {
    const engine::Vector2 size = PixelSize(parent);
    const float side = std::min(size.x, size.y) * fraction;
    auto& go = engine::CreateUIObject("Icon", &parent.transform());
    auto& rect = *RectOf(go);
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    rect.SetSizeDelta({side, side});
    rect.SetAnchoredPosition({0, 0});
    auto& image = go.AddComponent<engine::Image>();
    image.SetSprite(IconSprite(icon, static_cast<int>(std::lround(side))));
    image.color = color;
    image.raycastTarget = false;
    return image;
}

void ControlLook(GameObject& control, const Shows& shows, Tone tone) {
    const bool round = shows.icon && shows.label.empty();
    auto& background = Background(control, ToneColor(tone), round ? -1.0f : Size::kRadius);
    if (auto* selectable = control.GetComponent<engine::Selectable>(); selectable && !selectable->targetGraphic)
        selectable->targetGraphic = &background;
    const engine::Color content = ToneContentColor(tone);
    if (shows.icon && shows.label.empty()) {
        AddIcon(control, *shows.icon, 0.56f, content);
    } else if (shows.icon) {
        // Icon above, caption below.
        auto& icon = AddIcon(control, *shows.icon, 0.5f, content);
        auto& iconRect = *RectOf(icon.gameObject());
        iconRect.SetAnchorMin({0.5f, 0.62f});
        iconRect.SetAnchorMax({0.5f, 0.62f});
        AddText(control, "Label", shows.label, Size::kCaption, engine::TextAnchor::LowerCenter, content, 8).ellipsis = true;
    } else {
        AddText(control, "Label", shows.label, Size::kBody, engine::TextAnchor::MiddleCenter, content, 12).ellipsis = true;
    }
}

engine::Text* ControlLabel(GameObject& control) {
    engine::Transform* label = control.transform().Find("Label");
    return label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
}

void ShutterLook(engine::Image& knob, engine::Image& ring, engine::Image& centre) {
    const engine::Vector2 size = PixelSize(knob.gameObject());
    const int side = static_cast<int>(std::lround(std::min(size.x, size.y)));
    knob.SetSprite(DiscSprite(side));
    knob.color = engine::Color{0, 0, 0, 0.3f};  // a shade under the ring, so it reads on a bright picture
    ring.SetSprite(RingSprite(side, std::max(2, side / 14)));
    ring.color = Palette::kText;
    const engine::Vector2 inner = PixelSize(centre.gameObject());
    centre.SetSprite(DiscSprite(static_cast<int>(std::lround(std::min(inner.x, inner.y)))));
    centre.color = Palette::kText;
}

void PanelLook(GameObject& panel, engine::Color color) { Background(panel, color, Size::kRadius); }

void TileLook(GameObject& tile, const Shows& shows) { ControlLook(tile, shows.icon ? shows : Shows(shows.label), Tone::Control); }

void ListRowLook(GameObject& row, const std::string& label) {
    Background(row, Palette::kControl, Size::kRadius / 2);
    AddText(row, "Label", label, Size::kBody, engine::TextAnchor::MiddleLeft, Palette::kText, Size::kSpacing).ellipsis = true;
}

void ToastLook(GameObject& popup, engine::Text& message) {
    // Touches go through to what is under it, unless it is a button of its own.
    Background(popup, Palette::kToast, Size::kRadius).raycastTarget = popup.GetComponent<engine::Selectable>() != nullptr;
    message.SetFontSize(TextPixels(Size::kBody));
    message.color = Palette::kText;
    message.alignment = engine::TextAnchor::MiddleCenter;
    message.raycastTarget = false;
    if (!popup.GetComponent<ToastSlot>()) popup.AddComponent<ToastSlot>();
}

void ToggleLook::Apply() {
    auto* t = toggle.get();
    if (!t) return;
    const bool on = t->isOn();
    if (auto* b = background.get()) b->color = on ? onColor : offColor;
    if (auto* c = content.get()) c->color = on ? Palette::kOnAccent : Palette::kText;
}

ToggleLook& MakeToggleLook(engine::Toggle& toggle, const Shows& shows) {
    GameObject& go = toggle.gameObject();
    ControlLook(go, shows, Tone::Control);
    auto& look = go.AddComponent<ToggleLook>();
    look.toggle = &toggle;
    look.background = go.GetComponent<engine::Image>();
    if (engine::Transform* icon = go.transform().Find("Icon")) look.content = icon->gameObject().GetComponent<engine::Image>();
    else if (engine::Text* label = ControlLabel(go)) look.content = label;
    look.Apply();
    return look;
}

void ToastSlot::OnEnable() {
    auto& toasts = gToasts.get();
    shownAt_ = ++toasts.counter;
    toasts.shown.emplace_back(this);
    // Drawn over the panels beside it.
    transform().SetAsLastSibling();
    LateUpdate();
}

void ToastSlot::OnDisable() {
    auto& shown = gToasts.get().shown;
    std::erase_if(shown, [this](const engine::Ref<ToastSlot>& s) { return !s || s.get() == this; });
}

void ToastSlot::LateUpdate() {
    auto* rect = RectOf(gameObject());
    if (!rect) return;
    // Toasts shown after this one sit below it.
    float below = 0;
    for (const auto& slot : gToasts.get().shown) {
        const ToastSlot* other = slot.get();
        if (!other || other == this || other->shownAt_ < shownAt_) continue;
        if (auto* otherRect = engine::AsRectTransform(other->transform())) below += otherRect->rect().height + Units(kGap);
    }
    rect->SetAnchorMin({0.5f, 0});
    rect->SetAnchorMax({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, Units(kFoot) + below});
    if (Units(kFoot) + below + rect->rect().height > Units(kCeiling) + 0.5f) gameObject().SetActive(false);
}

void SafeAreaFitter::LateUpdate() {
    auto* rect = RectOf(gameObject());
    if (!rect) return;
    const engine::Rect safe = engine::Screen::safeArea();
    const engine::Vector2 min{safe.x, safe.y};
    const engine::Vector2 max{safe.xMax() - static_cast<float>(engine::Screen::width()),
                              safe.yMax() - static_cast<float>(engine::Screen::height())};
    if (rect->anchorMin() != engine::Vector2{0, 0} || rect->anchorMax() != engine::Vector2{1, 1}) {
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
    }
    if (rect->offsetMin() != min) rect->SetOffsetMin(min);
    if (rect->offsetMax() != max) rect->SetOffsetMax(max);
}

}  // namespace Velmorant::UI::Style
