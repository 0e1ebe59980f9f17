/*
 * Dresses interface objects that are already built: images, icons and texts are added or reused,
 * sized from the object's rectangle at the moment of the call, so an object needs its size before
 * it gets its look. ControlLook joins the background, icon and text helpers, and the toggle and
 * tile looks build on it. The components do their work in LateUpdate, after the frame's other
 * changes. Toasts share one registry, through which they stack into a column that avoids the
 * controls on screen; the others follow a text, a list's nearest page or the screen's safe area.
 */
#include "ui/style/controls.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/per_run.h"
#include "engine/core/time.h"
#include "engine/gui/event_system.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"
#include "ui/style/shapes.h"

namespace Velmorant::UI::Style {
namespace {
using engine::GameObject;

// Null when the object has no rectangle transform. Code that has just called CreateUIObject relies
// on there being one and dereferences the result unchecked.
engine::RectTransform* RectOf(GameObject& go) { return engine::AsRectTransform(go.transform()); }

// The rectangle's size in pixels; a control of the default height when it has no size yet.
engine::Vector2 PixelSize(GameObject& go) {
    auto* rect = RectOf(go);
    engine::Vector2 size = rect ? rect->rect().size() : engine::Vector2{0, 0};
    // Each side falls back on its own, and the negated test also catches NaN: 200 x 0 becomes 200
    // wide and the default height high.
    if (!(size.x >= 1)) size.x = Units(Size::kButtonHeight);
    if (!(size.y >= 1)) size.y = Units(Size::kButtonHeight);
    return size;
}

// Draws its icon into its object's image when the object first shows: icons of screens that are not
// open cost nothing at start. An image given a sprite in the meantime keeps it.
class IconDrawer : public engine::Component {
public:
    // Set and OnEnable can come in either order; whichever comes second does the drawing.
    void Set(Icon icon, int pixels) {
        icon_ = icon;
        pixels_ = pixels;
        pending_ = true;
        if (shown_) Draw();  // already on (an object built while the engine runs)
    }
    void OnEnable() override {
        shown_ = true;
        if (pending_) Draw();
    }
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<IconDrawer>(); }
    std::string typeName() const override { return "IconDrawer"; }

private:
    void Draw() {
        // Cleared before the image is looked at, so there is one attempt per Set: an image that
        // already has a sprite, or no image at all, is not tried again at the next enable.
        pending_ = false;
        if (auto* image = gameObject().GetComponent<engine::Image>(); image && !image->sprite())
            image->SetSprite(IconSprite(icon_, pixels_));
    }
    Icon icon_ = Icon::Count;
    int pixels_ = 0;
    // pending_ means an icon is set but not yet drawn. shown_ stays true once the object has been
    // enabled, even after it is disabled again.
    bool pending_ = false, shown_ = false;
};

// Stretches the child over its parent. The inset applies to the left and right sides only, so the
// child ends up narrower by twice the inset and just as high.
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

// Shared by the toasts: counter hands out rising numbers that give their order, shown holds the
// enabled slots, and a negative footPixels asks for a new search.
struct ToastRegistry {
    long long counter = 0;
    std::vector<engine::Ref<ToastSlot>> shown;
    // The column's foot in screen pixels, found once a frame (by the first toast laid out) and
    // again when the column changes.
    float footPixels = -1;
    int64_t footFrame = -1;
    size_t footCount = 0;
};
engine::PerRun<ToastRegistry> gToasts;

// The walk starts at the object itself, so the toast's own object counts too.
bool BelowToast(const GameObject& go) {
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (t->gameObject().GetComponent<ToastSlot>()) return true;
    return false;
}

// An object counts as below itself: a tap may land on a button's own background as well as on
// something inside it.
bool Below(const GameObject& child, const GameObject& ancestor) {
    for (const engine::Transform* t = &child.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// The screen rectangles of the controls a user sees and may tap: an active, interactable selectable
// that a tap at its centre reaches (not under another screen or an opaque panel), toasts aside.
std::vector<engine::Rect> ShownControls() {
    std::vector<engine::Rect> rects;
    for (engine::Selectable* s : GameObject::FindObjectsOfType<engine::Selectable>()) {
        GameObject& go = s->gameObject();
        if (!s->isActiveAndEnabled() || !s->interactable() || BelowToast(go)) continue;
        auto* rect = RectOf(go);
        if (!rect) continue;
        const engine::Rect r = rect->ScreenRect();
        // Drops rectangles too thin to see; being negated, the test also drops a NaN size.
        if (!(r.width > 0.5f && r.height > 0.5f)) continue;
        const engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        auto* events = engine::EventSystem::current();
        const auto hits = events ? events->RaycastAll(centre) : engine::RaycastGraphics(centre);
        // Toasts in front are stepped over. If they counted, a toast lying on a button would hide
        // that button from the search, and the column would be free to stay on top of it.
        size_t top = 0;
        while (top < hits.size() && (!hits[top].gameObject || BelowToast(*hits[top].gameObject))) ++top;
        if (top < hits.size() && Below(*hits[top].gameObject, go)) rects.push_back(r);
    }
    return rects;
}

// The foot nearest the column's own at which a band of the column's width and height covers no
// shown control, within the safe area and below the ceiling; the column's own foot when none does.
float FreeFoot(float foot, float ceiling, float width, float height) {
    const engine::Rect safe = engine::Screen::safeArea();
    // The band is centred in the safe area: with a safe area from 0 to 1080 and a width of 800 it
    // spans 140 to 940.
    const float x0 = safe.x + (safe.width - width) / 2, x1 = x0 + width;
    const float gap = Units(ToastSlot::kGap);
    const std::vector<engine::Rect> controls = ShownControls();
    std::vector<float> candidates{foot};
    // A control beside the band cannot block it. Each other one offers two feet, a gap above its
    // top and a gap below its bottom: for a control from 100 to 180, a band 60 high and a gap of
    // 10, these are 190 and 30.
    for (const engine::Rect& r : controls) {
        if (r.xMax() <= x0 || r.x >= x1) continue;
        candidates.push_back(r.yMax() + gap);
        candidates.push_back(r.y - height - gap);
    }
    // Nearest first, so the first foot that passes is the smallest move. With the control above
    // and an own foot of 120 the order is 120, 190, 30; 120 overlaps the control, so 190 is taken.
    // The own foot has distance 0 and wins whenever it is free.
    std::sort(candidates.begin(), candidates.end(), [&](float a, float b) { return std::abs(a - foot) < std::abs(b - foot); });
    for (float bottom : candidates) {
        if (bottom < safe.y + gap || bottom + height > ceiling + 0.5f) continue;
        const bool free = std::none_of(controls.begin(), controls.end(), [&](const engine::Rect& r) {
            // Strict comparisons: a band that merely touches a control's edge does not cover it.
            return r.xMax() > x0 && r.x < x1 && r.yMax() > bottom && r.y < bottom + height;
        });
        if (free) return bottom;
    }
    return foot;
}
}  // namespace

engine::Color ToneColor(Tone tone) {
    switch (tone) {
        case Tone::Control: return Palette::kControl;
        case Tone::Accent: return Palette::kAccent;
        case Tone::OnPicture: return Palette::kControlOnPicture;
        case Tone::Danger: return Palette::kDanger;
        // Shows nothing, yet the background image still exists and can serve as the control's
        // target graphic.
        case Tone::Bare: return engine::Color{0, 0, 0, 0};
    }
    return Palette::kControl;
}

engine::Color ToneContentColor(Tone tone) { return tone == Tone::Accent ? Palette::kOnAccent : Palette::kText; }

// A negative radius asks for fully round ends: 120 x 120 gets a disc, 300 x 80 a box with corners
// of 40 pixels. Other radii are capped at half the shorter side, so that opposite corners cannot
// overlap. An image already on the object is reused and its sprite replaced.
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

// Sizes under kMinText are raised to it. The text takes no touches, which leaves them to the
// control it labels.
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

// The icon is a square measured once from the parent's shorter side: a 200 x 100 parent and a
// fraction of 0.5 give 50 pixels. A later resize of the parent does not change it.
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
    // Must follow the image: on an object that is already showing, Set may draw at once, and
    // without an image that single attempt would be spent.
    go.AddComponent<IconDrawer>().Set(icon, static_cast<int>(std::lround(side)));
    image.color = color;
    image.raycastTarget = false;
    return image;
}

// An icon alone gets a fully round background; anything with a label gets the standard corner
// radius. A target graphic chosen earlier is kept.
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
        // Raises the icon's anchor to make room for the caption: on a control 100 pixels high,
        // from 50 to 62.
        iconRect.SetAnchorMin({0.5f, 0.62f});
        iconRect.SetAnchorMax({0.5f, 0.62f});
        AddText(control, "Label", shows.label, Size::kCaption, engine::TextAnchor::LowerCenter, content, 8).ellipsis = true;
    } else {
        AddText(control, "Label", shows.label, Size::kBody, engine::TextAnchor::MiddleCenter, content, 12).ellipsis = true;
    }
}

// Depends on the child name "Label" used by the look functions here; renaming it there breaks this
// lookup. Null for a control with only an icon.
engine::Text* ControlLabel(GameObject& control) {
    engine::Transform* label = control.transform().Find("Label");
    return label ? label->gameObject().GetComponent<engine::Text>() : nullptr;
}

void ShutterLook(engine::Image& knob, engine::Image& ring, engine::Image& centre) {
    const engine::Vector2 size = PixelSize(knob.gameObject());
    const int side = static_cast<int>(std::lround(std::min(size.x, size.y)));
    knob.SetSprite(DiscSprite(side));
    knob.color = engine::Color{0, 0, 0, 0.3f};  // a shade under the ring, so it reads on a bright picture
    // The ring scales with the knob but never gets thinner than 2 pixels: a side of 140 gives 10,
    // while a side of 20 would give 1 and is raised to 2.
    ring.SetSprite(RingSprite(side, std::max(2, side / 14)));
    ring.color = Palette::kText;
    const engine::Vector2 inner = PixelSize(centre.gameObject());
    centre.SetSprite(DiscSprite(static_cast<int>(std::lround(std::min(inner.x, inner.y)))));
    centre.color = Palette::kText;
}

// The object's own image becomes the ring and a child disc carries the colour. With a side of 100
// the disc is 74 wide and the ring 6 thick, which leaves 7 pixels between them. The disc is
// returned so that the caller can recolour it.
engine::Image& SwatchLook(GameObject& swatch, engine::Color color) {
    const engine::Vector2 size = PixelSize(swatch);
    const int side = static_cast<int>(std::lround(std::min(size.x, size.y)));
    auto* ring = FirstImage(swatch);
    if (!ring) ring = &swatch.AddComponent<engine::Image>();
    ring->SetSprite(RingSprite(side, std::max(2, side / 16)));
    ring->color = Palette::kText;
    if (auto* selectable = swatch.GetComponent<engine::Selectable>(); selectable && !selectable->targetGraphic)
        selectable->targetGraphic = ring;
    auto& go = engine::CreateUIObject("Colour", &swatch.transform());
    auto& rect = *RectOf(go);
    rect.SetAnchorMin({0.5f, 0.5f});
    rect.SetAnchorMax({0.5f, 0.5f});
    const float inner = static_cast<float>(side) * 0.74f;
    rect.SetSizeDelta({inner, inner});
    rect.SetAnchoredPosition({0, 0});
    auto& disc = go.AddComponent<engine::Image>();
    disc.SetSprite(DiscSprite(static_cast<int>(std::lround(inner))));
    disc.color = color;
    disc.raycastTarget = false;
    return disc;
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
    // One slot per object, even when the look is applied again: every slot registers itself, so a
    // second would count the toast's height twice.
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
    // One graphic follows the toggle's state: the icon where there is one, otherwise the label.
    if (engine::Transform* icon = go.transform().Find("Icon")) look.content = icon->gameObject().GetComponent<engine::Image>();
    else if (engine::Text* label = ControlLabel(go)) look.content = label;
    // Applied at once, so a toggle that starts switched on has the right colours before its first
    // change.
    look.Apply();
    return look;
}

// A toast shown again gets a new number, so it rejoins the column as the newest, at the foot.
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
    // The column has become shorter, so the next toast laid out must search for a foot again.
    gToasts.get().footPixels = -1;
    // Also clears out references whose slot no longer exists.
    std::erase_if(shown, [this](const engine::Ref<ToastSlot>& s) { return !s || s.get() == this; });
}

// The newest toast sits at the foot and pushes older ones up. With three toasts 100 high and a gap
// of 10, the newest is raised by 0, the next by 110 and the oldest by 220.
void ToastSlot::LateUpdate() {
    auto* rect = RectOf(gameObject());
    if (!rect) return;
    auto& toasts = gToasts.get();
    // Toasts shown after this one sit below it.
    float below = 0, column = 0, width = 0;
    for (const auto& slot : toasts.shown) {
        const ToastSlot* other = slot.get();
        auto* otherRect = other ? engine::AsRectTransform(other->transform()) : nullptr;
        if (!otherRect) continue;
        column += otherRect->rect().height + Units(kGap);
        width = std::max(width, otherRect->rect().width);
        if (other != this && other->shownAt_ > shownAt_) below += otherRect->rect().height + Units(kGap);
    }
    // The column moves up or down to where it covers none of the controls shown.
    const int64_t frame = engine::Time::frameCount();
    // The search hit-tests every control, so the first toast of a frame does it and the others
    // reuse the result.
    if (toasts.footPixels < 0 || toasts.footCount != toasts.shown.size() || frame != toasts.footFrame) {
        // Each toast added a gap to the column; the one too many is taken off, so three toasts of
        // 100 with gaps of 10 make 320, not 330.
        toasts.footPixels = FreeFoot(Units(kFoot), Units(kCeiling), width, column - Units(kGap));
        toasts.footFrame = frame;
        toasts.footCount = toasts.shown.size();
    }
    const engine::RectTransform* parent = transform().parent() ? engine::AsRectTransform(*transform().parent()) : nullptr;
    const float parentBottom = parent ? parent->ScreenRect().y : 0;
    // The foot is in screen pixels, while the position set below counts from the parent's bottom
    // edge: a foot of 200 in a parent starting at 40 becomes 160.
    const float foot = toasts.footPixels - parentBottom;
    rect->SetAnchorMin({0.5f, 0});
    rect->SetAnchorMax({0.5f, 0});
    rect->SetPivot({0.5f, 0});
    rect->SetAnchoredPosition({0, foot + below});
    // A toast pushed past the ceiling, the oldest first, is switched off. That leads to OnDisable,
    // which removes entries from the shown list, so it must stay outside the loop over that list.
    if (toasts.footPixels + below + rect->rect().height > Units(kCeiling) + 0.5f) gameObject().SetActive(false);
}

// The backing is a sibling of the text, not a child, so it has to be switched on and off along
// with it by hand.
void TextBacking::OnEnable() {
    if (backing) backing->gameObject().SetActive(true);
    LateUpdate();
}

void TextBacking::OnDisable() {
    if (backing) backing->gameObject().SetActive(false);
}

void TextBacking::LateUpdate() {
    auto* text = GetComponent<engine::Text>();
    auto* rect = backing ? RectOf(backing->gameObject()) : nullptr;
    if (!text || !rect) return;
    // The lines' extent in the text's rectangle.
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool any = false;
    // y grows upward, so a line reaches from its top down by one line height. Two lines with tops
    // at 20 and -10 and a line height of 30 cover -40 to 20, centred on -10.
    for (const engine::TextLine& line : text->GetLines()) {
        const float left = line.topLeft.x, top = line.topLeft.y;
        x0 = any ? std::min(x0, left) : left;
        x1 = any ? std::max(x1, left + line.width) : left + line.width;
        y0 = any ? std::min(y0, top - text->lineHeight()) : top - text->lineHeight();
        y1 = any ? std::max(y1, top) : top;
        any = true;
    }
    // The backing fades with its text: opacity 0.6 and a text alpha of 0.5 give 0.3. Set before
    // the return below, so that a text without lines hides its backing.
    backing->color.a = any ? opacity * text->color.a : 0;
    auto* textRect = RectOf(gameObject());
    if (!any || !textRect) return;
    // The text's rectangle has its pivot at the origin: the lines' centre is the backing's offset.
    const float margin = 2 * Units(padding);
    const engine::Vector2 size{x1 - x0 + margin, y1 - y0 + margin};
    const engine::Vector2 at{textRect->anchoredPosition().x + (x0 + x1) / 2, textRect->anchoredPosition().y + (y0 + y1) / 2};
    if (rect->sizeDelta() != size) rect->SetSizeDelta(size);
    if (rect->anchoredPosition() != at) rect->SetAnchoredPosition(at);
}

void TextBacking::Remap(const engine::CloneMap& map) { map.Remap(backing); }

TextBacking& AddTextBacking(GameObject& textObject, engine::Color color) {
    auto* textRect = RectOf(textObject);
    auto& panel = engine::CreateUIObject(textObject.name() + "Backing", textObject.transform().parent());
    // Taking the text's place among the siblings moves the text one further, so the panel is drawn
    // behind it.
    panel.transform().SetSiblingIndex(textObject.transform().GetSiblingIndex());
    if (auto* rect = RectOf(panel); rect && textRect) {
        rect->SetAnchorMin(textRect->anchorMin());
        rect->SetAnchorMax(textRect->anchorMax());
        rect->SetPivot({0.5f, 0.5f});
        rect->SetSizeDelta(textRect->sizeDelta());
        rect->SetAnchoredPosition(textRect->anchoredPosition());
    }
    auto& image = Background(panel, color);
    image.raycastTarget = false;
    // The follower passes on only later changes of the text's state, so the starting state is
    // copied here.
    panel.SetActive(textObject.activeSelf());
    auto& follower = textObject.AddComponent<TextBacking>();
    follower.backing = &image;
    follower.opacity = color.a;
    // Invisible until the follower has measured the lines; otherwise the panel could show at the
    // text rectangle's full size first.
    image.color.a = 0;
    return follower;
}

void SnapListLook::LateUpdate() {
    if (!list) return;
    const int rested = list->NearestPage();
    // Runs over every page each frame, inactive texts included, so a text that appears later
    // already has its colour. Empty page references are skipped.
    for (int i = 0; i < list->pageCount(); ++i)
        if (const auto& page = list->pages()[static_cast<size_t>(i)])
            for (engine::Text* text : page->GetComponentsInChildren<engine::Text>(true)) {
                // The palette colour brings its own alpha; putting the old one back preserves a
                // fade in progress.
                const float alpha = text->color.a;
                text->color = i == rested ? Palette::kText : Palette::kTextDim;
                text->color.a = alpha;
            }
}

void SnapListLook::Remap(const engine::CloneMap& map) { map.Remap(list); }

void SafeAreaFitter::LateUpdate() {
    auto* rect = RectOf(gameObject());
    if (!rect) return;
    const engine::Rect safe = engine::Screen::safeArea();
    const engine::Vector2 min{safe.x, safe.y};
    // The upper offsets count from the parent's top right corner, so they are zero or negative: a
    // safe area ending at 950 on a screen 1000 wide gives -50. This fits a parent that covers the
    // whole screen.
    const engine::Vector2 max{safe.xMax() - static_cast<float>(engine::Screen::width()),
                              safe.yMax() - static_cast<float>(engine::Screen::height())};
    if (rect->anchorMin() != engine::Vector2{0, 0} || rect->anchorMax() != engine::Vector2{1, 1}) {
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
    }
    // Compared each frame but written only on a difference, so a turned screen is followed while a
    // steady one causes no writes.
    if (rect->offsetMin() != min) rect->SetOffsetMin(min);
    if (rect->offsetMax() != max) rect->SetOffsetMax(max);
}

}  // namespace Velmorant::UI::Style
