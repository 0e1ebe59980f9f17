#include "app/scenario/interface_check.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/event_system.h"
#include "engine/gui/image.h"
#include "engine/gui/mask.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"
#include "engine/gui/text.h"
#include "ui/style/controls.h"
#include "ui/style/style.h"

namespace app {
namespace {
using engine::GameObject;
using Velmorant::UI::Style::ToastSlot;
using engine::Rect;

// Screen pixels a control may reach past the screen's edge (rounding of layout units).
constexpr float kEdgeSlack = 2;
// Colours fainter than this show nothing.
constexpr float kFaint = 0.05f;
// Layout units a control keeps from the sides of the screen's safe area: one nearer reads as
// stuck to the edge. A bar spanning the screen's width (or height) is laid edge to edge.
constexpr float kEdgeGap = 10;
constexpr float kSpanning = 0.9f;

// The sides of `allowed` the control comes nearer to than the gap, as "left", "right, top", ...
std::string SidesTouched(const Rect& area, const Rect& allowed) {
    const float gap = Velmorant::UI::Style::Units(kEdgeGap) - 0.5f;
    std::string sides;
    auto add = [&](const char* side) { sides += (sides.empty() ? "" : ", ") + std::string(side); };
    if (area.width < kSpanning * allowed.width) {
        if (area.x - allowed.x < gap) add("left");
        if (allowed.xMax() - area.xMax() < gap) add("right");
    }
    if (area.height < kSpanning * allowed.height) {
        if (allowed.yMax() - area.yMax() < gap) add("top");
        if (area.y - allowed.y < gap) add("bottom");
    }
    return sides;
}

std::string PathOf(const GameObject& go) {
    std::string path = go.name();
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) path = t->gameObject().name() + "/" + path;
    return path;
}

bool IsControl(GameObject& go) {
    for (engine::Component* c : go.GetComponents<engine::Component>()) {
        if (!c->enabled()) continue;
        if (dynamic_cast<engine::Selectable*>(c)) return true;
        if (dynamic_cast<engine::ScrollRect*>(c)) continue;
        if (dynamic_cast<engine::IPointerClickHandler*>(c) || dynamic_cast<engine::IPointerDownHandler*>(c)) return true;
    }
    return false;
}

// The object that receives a tap landing on `hit`: itself or its nearest ancestor that is a control.
GameObject* Receiver(GameObject* hit) {
    for (engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
        if (IsControl(t->gameObject())) return &t->gameObject();
    return nullptr;
}

bool IsBelow(const GameObject& child, const GameObject& ancestor) {
    for (const engine::Transform* t = &child.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

bool Intersects(const Rect& a, const Rect& b) {
    return a.x < b.xMax() && b.x < a.xMax() && a.y < b.yMax() && b.y < a.yMax();
}

Rect Clip(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The rectangle clipped by every viewport above the object (masks and scroll views).
Rect ClipToViewports(const GameObject& go, Rect area) {
    for (const engine::Transform* t = go.transform().parent(); t; t = t->parent()) {
        const GameObject& above = t->gameObject();
        if (above.GetComponent<engine::RectMask2D>() || above.GetComponent<engine::ScrollRect>())
            if (auto* rect = engine::AsRectTransform(const_cast<engine::Transform&>(*t))) area = Clip(area, rect->ScreenRect());
    }
    return area;
}

// Below a root canvas, with every canvas on the way switched on.
bool UnderEnabledCanvas(const GameObject& go) {
    bool any = false;
    for (const engine::Transform* t = &go.transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<engine::Canvas>()) {
            if (!canvas->isActiveAndEnabled()) return false;
            any = true;
        }
    return any;
}

// What a graphic shows: a text with characters, a sprite or a texture, not too faint to see.
bool Shows(const engine::Graphic& g) {
    if (!g.isActiveAndEnabled() || g.color.a * g.tint.a * engine::GroupAlpha(g.gameObject()) < kFaint) return false;
    if (auto* text = dynamic_cast<const engine::Text*>(&g))
        return text->text().find_first_not_of(" \t\r\n") != std::string::npos;
    if (auto* image = dynamic_cast<const engine::Image*>(&g)) return static_cast<bool>(image->sprite());
    if (auto* raw = dynamic_cast<const engine::RawImage*>(&g)) return static_cast<bool>(raw->texture);
    return false;
}

// A label whose lines run out of its rectangle (texts cut with the ellipsis never do).
bool Overflows(const engine::Text& text) {
    const Rect area = engine::AsRectTransform(const_cast<engine::Text&>(text).transform())->rect();
    const auto lines = text.GetLines();
    float widest = 0;
    for (const auto& line : lines) widest = std::max(widest, line.width);
    return static_cast<float>(lines.size()) * text.lineHeight() > area.height + kEdgeSlack || widest > area.width + kEdgeSlack;
}

// The first shown text below the control that runs out of its rectangle.
const engine::Text* OverflowingLabel(GameObject& go) {
    if (!go.activeInHierarchy()) return nullptr;
    for (engine::Text* text : go.GetComponents<engine::Text>())
        if (Shows(*text) && Overflows(*text)) return text;
    for (engine::Transform* child : go.transform().children())
        if (const engine::Text* found = OverflowingLabel(child->gameObject())) return found;
    return nullptr;
}

// Whether the subtree shows a label or an icon. The control's own background (its target graphic,
// or its first image while it has other content) is the control, not what it shows.
bool ShowsContent(GameObject& go, const GameObject& control, const engine::Graphic* background) {
    if (!go.activeInHierarchy()) return false;
    for (engine::Graphic* g : go.GetComponents<engine::Graphic>())
        if (g != background && Shows(*g)) return true;
    for (engine::Transform* child : go.transform().children())
        if (ShowsContent(child->gameObject(), control, background)) return true;
    return false;
}

const engine::Graphic* BackgroundOf(GameObject& control) {
    if (auto* s = control.GetComponent<engine::Selectable>(); s && s->targetGraphic) return s->targetGraphic.get();
    // A background image with children drawn over it.
    if (!control.transform().children().empty())
        if (auto* image = control.GetComponent<engine::Image>()) return image;
    return nullptr;
}

// The control's own drawn colour: transparent controls lie over what they act on.
bool Transparent(GameObject& control) {
    const engine::Graphic* g = control.GetComponent<engine::Graphic>();
    return !g || !g->enabled() || g->color.a * g->tint.a < 0.02f;
}

// A rectangle nobody placed: the engine's default, 100 x 100 pixels at the parent's centre.
bool UnplacedRect(const engine::RectTransform& rect) {
    const engine::Vector2 centre{0.5f, 0.5f}, size{100, 100};
    return !rect.isRootCanvas() && rect.anchorMin() == centre && rect.anchorMax() == centre && rect.sizeDelta() == size &&
           rect.anchoredPosition() == engine::Vector2{0, 0};
}

void Collect(GameObject& go, std::vector<GameObject*>& controls, std::vector<engine::Text*>& texts,
             std::vector<GameObject*>& unplaced) {
    if (!go.activeInHierarchy()) return;
    if (auto* rect = engine::AsRectTransform(go.transform()); rect && UnderEnabledCanvas(go)) {
        if (UnplacedRect(*rect)) unplaced.push_back(&go);
        if (IsControl(go)) controls.push_back(&go);
        for (engine::Text* t : go.GetComponents<engine::Text>()) texts.push_back(t);
    }
    for (engine::Transform* child : go.transform().children()) Collect(child->gameObject(), controls, texts, unplaced);
}

std::vector<engine::RaycastResult> HitsAt(engine::Vector2 point) {
    if (auto* events = engine::EventSystem::current()) return events->RaycastAll(point);
    return engine::RaycastGraphics(point);
}

// The screen rectangle the text's laid-out lines cover (its ink, not its whole rectangle).
Rect InkOf(const engine::Text& text) {
    const auto* rect = engine::AsRectTransform(const_cast<engine::Text&>(text).transform());
    const Rect local = rect->rect(), onScreen = rect->ScreenRect();
    const float kx = local.width > 0 ? onScreen.width / local.width : 1, ky = local.height > 0 ? onScreen.height / local.height : 1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    for (const engine::TextLine& line : text.GetLines()) {
        if (line.text.find_first_not_of(' ') == std::string::npos) continue;
        const float left = line.topLeft.x, right = left + line.width, top = line.topLeft.y, bottom = top - text.lineHeight();
        x0 = any ? std::min(x0, left) : left;
        x1 = any ? std::max(x1, right) : right;
        y0 = any ? std::min(y0, bottom) : bottom;
        y1 = any ? std::max(y1, top) : top;
        any = true;
    }
    if (!any) return {};
    return Rect(onScreen.x + (x0 - local.x) * kx, onScreen.y + (y0 - local.y) * ky, (x1 - x0) * kx, (y1 - y0) * ky);
}

// Whether both texts show at the point: no opaque graphic lies over it, or the top-most one is
// behind both (a panel they share).
bool BothShowAt(const engine::Text& a, const engine::Text& b, engine::Vector2 point) {
    for (const engine::RaycastResult& hit : HitsAt(point)) {
        const engine::Graphic* g = hit.graphic.get();
        if (!g || !hit.gameObject || dynamic_cast<const engine::Text*>(g)) continue;
        if (g->color.a * g->tint.a * engine::GroupAlpha(*hit.gameObject) < 0.9f) continue;
        return IsBelow(a.gameObject(), *hit.gameObject) && IsBelow(b.gameObject(), *hit.gameObject);
    }
    return true;
}

// Every enabled graphic of the canvases in drawing order, as touches find them: screen-overlay
// canvases over world-space ones, a higher sorting order over a lower one, then hierarchy order.
struct Drawn {
    engine::Graphic* graphic;
    bool overlay;
    int sortingOrder;
    int index;
    bool Over(const Drawn& other) const {
        if (overlay != other.overlay) return overlay;
        if (sortingOrder != other.sortingOrder) return sortingOrder > other.sortingOrder;
        return index > other.index;
    }
};

void CollectDrawn(GameObject& go, bool inCanvas, bool overlay, int sortingOrder, std::vector<Drawn>& out) {
    if (!go.activeSelf()) return;
    if (auto* canvas = go.GetComponent<engine::Canvas>()) {
        if (!canvas->enabled()) return;
        if (!inCanvas || canvas->overrideSorting) sortingOrder = canvas->sortingOrder;
        if (!inCanvas) overlay = canvas->renderMode == engine::Canvas::RenderMode::ScreenSpaceOverlay;
        inCanvas = true;
    }
    if (inCanvas)
        for (engine::Graphic* g : go.GetComponents<engine::Graphic>())
            if (g->enabled()) out.push_back({g, overlay, sortingOrder, static_cast<int>(out.size())});
    for (engine::Transform* child : go.transform().children()) CollectDrawn(child->gameObject(), inCanvas, overlay, sortingOrder, out);
}

// How opaque a picture (an image or a raw image) is drawn at the screen point: its colour's alpha
// times its texture's there (a sliced box counts as filled); 0 outside its rectangle.
float PictureAlphaAt(const engine::Graphic& g, engine::Vector2 point) {
    const Rect area = engine::AsRectTransform(const_cast<engine::Graphic&>(g).transform())->ScreenRect();
    if (!area.Contains(point) || area.width <= 0 || area.height <= 0) return 0;
    if (auto* mask = g.gameObject().GetComponent<engine::Mask>(); mask && mask->enabled() && !mask->showMaskGraphic) return 0;
    const float alpha = g.color.a * g.tint.a * engine::GroupAlpha(g.gameObject());
    const float u = (point.x - area.x) / area.width, v = (point.y - area.y) / area.height;
    if (auto* image = dynamic_cast<const engine::Image*>(&g)) {
        const engine::Sprite* sprite = image->sprite().get();
        if (!sprite || !sprite->texture() || image->type != engine::Image::Type::Simple) return alpha;
        const Rect r = sprite->rect();
        return alpha * sprite->texture()->GetPixel(static_cast<int>(r.x + u * r.width), static_cast<int>(r.y + v * r.height)).a;
    }
    if (auto* raw = dynamic_cast<const engine::RawImage*>(&g)) {
        if (!raw->texture) return alpha;
        const engine::Texture& t = *raw->texture;
        const Rect uv = raw->uvRect;
        return alpha * t.GetPixel(static_cast<int>((uv.x + u * uv.width) * static_cast<float>(t.width())),
                                  static_cast<int>((uv.y + v * uv.height) * static_cast<float>(t.height())))
                           .a;
    }
    return 0;
}

// The first picture drawn over the control's label or icon, opaque at a point of it: pictures of no
// control and no toast (toasts have their own check). One that takes no taps lets a tap through, and
// a card that takes taps may leave the control's centre free, so the check of the centre sees
// neither; a panel over the whole centre hides the control instead.
const engine::Graphic* PictureOver(GameObject& control, const engine::Graphic* background, const std::vector<Drawn>& drawn) {
    std::vector<const Drawn*> content, pictures;
    for (const Drawn& d : drawn) {
        GameObject& at = d.graphic->gameObject();
        if (!d.graphic->isActiveAndEnabled()) continue;
        if (IsBelow(at, control)) {
            if (d.graphic != background && Shows(*d.graphic)) content.push_back(&d);
        } else if ((dynamic_cast<engine::Image*>(d.graphic) || dynamic_cast<engine::RawImage*>(d.graphic)) && !Receiver(&at) &&
                   !IsBelow(control, at) && UnderEnabledCanvas(at)) {
            bool toast = false;
            for (const engine::Transform* t = &at.transform(); t && !toast; t = t->parent())
                toast = t->gameObject().GetComponent<ToastSlot>() != nullptr;
            if (!toast) pictures.push_back(&d);
        }
    }
    for (const Drawn* shown : content) {
        auto* text = dynamic_cast<const engine::Text*>(shown->graphic);
        const Rect area = ClipToViewports(shown->graphic->gameObject(),
                                          text ? InkOf(*text) : engine::AsRectTransform(shown->graphic->transform())->ScreenRect());
        if (!(area.width > kEdgeSlack && area.height > kEdgeSlack)) continue;
        for (const Drawn* picture : pictures) {
            if (!picture->Over(*shown)) continue;
            const Rect pictureArea =
                ClipToViewports(picture->graphic->gameObject(), engine::AsRectTransform(picture->graphic->transform())->ScreenRect());
            if (!Intersects(area, pictureArea)) continue;
            // A grid of points over what the control shows.
            for (float fy : {1.0f / 6, 0.5f, 5.0f / 6})
                for (float fx : {1.0f / 6, 0.5f, 5.0f / 6}) {
                    const engine::Vector2 point{area.x + fx * area.width, area.y + fy * area.height};
                    if (pictureArea.Contains(point) && PictureAlphaAt(*picture->graphic, point) >= 0.9f) return picture->graphic;
                }
        }
    }
    return nullptr;
}
}  // namespace

std::vector<std::string> CheckInterface() {
    engine::RectTransform::SyncWithScreen();
    std::vector<GameObject*> controls;
    std::vector<engine::Text*> texts;
    std::vector<GameObject*> unplaced;
    std::vector<Drawn> drawn;
    for (engine::Scene* scene : engine::SceneManager::AllScenes())
        for (GameObject* root : scene->GetRootGameObjects()) {
            Collect(*root, controls, texts, unplaced);
            CollectDrawn(*root, false, true, 0, drawn);
        }

    const Rect screen(0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    auto within = [](const Rect& r, const Rect& allowed) {
        return r.x >= allowed.x - kEdgeSlack && r.y >= allowed.y - kEdgeSlack && r.xMax() <= allowed.xMax() + kEdgeSlack &&
               r.yMax() <= allowed.yMax() + kEdgeSlack;
    };
    std::vector<std::string> faults;
    struct Shown {
        GameObject* control;
        Rect area;
        bool transparent;  // a touch area over what it acts on (a cell, a picture's handle)
    };
    std::vector<Shown> reached;  // the controls a tap reaches, with their visible rectangles
    std::vector<GameObject*> toasts;
    for (ToastSlot* slot : GameObject::FindObjectsOfType<ToastSlot>())
        if (slot->isActiveAndEnabled() && UnderEnabledCanvas(slot->gameObject())) toasts.push_back(&slot->gameObject());
    for (GameObject* go : unplaced) faults.push_back(PathOf(*go) + ": keeps the engine's default 100x100 rectangle");
    for (GameObject* control : controls) {
        const engine::RectTransform& rect = *engine::AsRectTransform(control->transform());
        Rect area = rect.ScreenRect();
        if (!(area.width > 0.5f && area.height > 0.5f)) continue;  // nothing to touch
        area = ClipToViewports(*control, area);
        if (!(area.width > 0.5f && area.height > 0.5f)) continue;  // scrolled out of its view
        // What a tap at its centre lands on, top-most first.
        const Rect shown = Clip(area, screen);
        const engine::Vector2 centre{shown.x + shown.width / 2, shown.y + shown.height / 2};
        const auto hits = HitsAt(centre);
        size_t own = hits.size();
        for (size_t i = 0; i < hits.size() && own == hits.size(); ++i)
            if (hits[i].gameObject && IsBelow(*hits[i].gameObject, *control)) own = i;
        GameObject* top = hits.empty() ? nullptr : hits.front().gameObject.get();
        GameObject* receiver = Receiver(top);
        const bool takesTap = receiver && (receiver == control || IsBelow(*receiver, *control));
        // Under an opaque panel or another screen it does not show: nothing to check.
        bool hidden = false;
        for (size_t i = 0; i < own && i < hits.size(); ++i) {
            const engine::Graphic* g = hits[i].graphic.get();
            const GameObject* at = hits[i].gameObject.get();
            if (!g || !at || dynamic_cast<const engine::Text*>(g)) continue;
            // An opaque panel, or a layer over the whole screen (a modal's shade or its touch area).
            const Rect cover = Clip(engine::AsRectTransform(const_cast<GameObject*>(at)->transform())->ScreenRect(), screen);
            const bool wholeScreen = cover.width * cover.height >= 0.95f * screen.width * screen.height;
            if (!wholeScreen && receiver && IsBelow(*at, *receiver)) continue;
            if (g->color.a * g->tint.a >= 0.9f || wholeScreen) hidden = true;
        }
        if (!takesTap && (hidden || own == hits.size())) {
            if (!hidden && !Transparent(*control) && Intersects(area, screen))
                faults.push_back(PathOf(*control) + ": takes no tap at its centre");
            continue;
        }
        const bool transparent = Transparent(*control);
        const std::string path = PathOf(*control);
        if (!Intersects(area, screen)) continue;  // moved off the screen as a whole: not shown
        // Every control keeps clear of the cut-outs and rounded corners, on whichever canvas.
        const Rect allowed = engine::Screen::safeArea();
        const std::string corners = " (" + std::to_string(static_cast<int>(area.x)) + ", " + std::to_string(static_cast<int>(area.y)) +
                                    " to " + std::to_string(static_cast<int>(area.xMax())) + ", " +
                                    std::to_string(static_cast<int>(area.yMax())) + ")";
        if (!within(area, allowed))
            faults.push_back(path + (allowed == screen ? ": reaches off the screen" : ": reaches out of the safe area") + corners);
        // A control cut by its scroll view's edge is scrolled there, not laid there.
        else if (const std::string sides = SidesTouched(area, allowed);
                 !sides.empty() && !transparent && area.width > rect.ScreenRect().width - 0.5f &&
                 area.height > rect.ScreenRect().height - 0.5f)
            faults.push_back(path + ": touches the screen's edge (" + sides + ")" + corners);
        if (const engine::Text* label = OverflowingLabel(*control))
            faults.push_back(PathOf(label->gameObject()) + ": label '" + label->text().substr(0, 24) +
                             "' runs out of its control (no ellipsis)");
        const engine::Graphic* background = BackgroundOf(*control);
        bool content = ShowsContent(*control, *control, background);
        if (!content && transparent) {
            if (auto* parent = control->transform().parent()) content = ShowsContent(parent->gameObject(), *control, background);
            if (!content) continue;  // an invisible touch area (a tap outside closes a panel)
        }
        if (!content) faults.push_back(path + ": shows no label or icon");
        if (const engine::Graphic* over = content && takesTap ? PictureOver(*control, background, drawn) : nullptr)
            faults.push_back(path + ": its label or icon is covered by " + PathOf(over->gameObject()));
        if (!takesTap)
            faults.push_back(path + ": covered at its centre by " + (receiver ? PathOf(*receiver) : PathOf(*top)));
        if (takesTap) reached.push_back({control, area, transparent});
    }
    // Controls drawn over each other's edges (a tap near the edge lands on the wrong one), and toasts
    // over the controls of the screen they show on.
    for (size_t i = 0; i < reached.size(); ++i)
        for (size_t j = i + 1; j < reached.size(); ++j) {
            const Shown& a = reached[i];
            const Shown& b = reached[j];
            if (a.transparent || b.transparent) continue;
            if (IsBelow(*a.control, *b.control) || IsBelow(*b.control, *a.control)) continue;
            const Rect both = Clip(a.area, b.area);
            if (both.width > kEdgeSlack && both.height > kEdgeSlack)
                faults.push_back(PathOf(*a.control) + ": overlaps " + PathOf(*b.control));
        }
    for (GameObject* toast : toasts) {
        const Rect area = engine::AsRectTransform(toast->transform())->ScreenRect();
        for (const Shown& s : reached) {
            if (IsBelow(*s.control, *toast)) continue;
            const Rect both = Clip(area, s.area);
            if (both.width > kEdgeSlack && both.height > kEdgeSlack)
                faults.push_back(PathOf(*toast) + ": toast lies over " + PathOf(*s.control));
        }
    }
    const int least = Velmorant::UI::Style::TextPixels(Velmorant::UI::Style::Size::kMinText) - 1;
    struct Inked {
        engine::Text* text;
        Rect ink;
    };
    std::vector<Inked> shownTexts;
    for (engine::Text* text : texts) {
        if (!text->isActiveAndEnabled() || !Shows(*text)) continue;
        const Rect area = engine::AsRectTransform(text->transform())->ScreenRect();
        if (!Intersects(area, screen)) continue;
        if (text->fontSize() < least)
            faults.push_back(PathOf(text->gameObject()) + ": text '" + text->text().substr(0, 24) + "' is " +
                             std::to_string(text->fontSize()) + " px, less than " + std::to_string(least));
        const Rect ink = Clip(ClipToViewports(text->gameObject(), InkOf(*text)), screen);
        if (ink.width > 0 && ink.height > 0) shownTexts.push_back({text, ink});
    }
    // Texts drawn over each other read as neither.
    for (size_t i = 0; i < shownTexts.size(); ++i)
        for (size_t j = i + 1; j < shownTexts.size(); ++j) {
            const Inked& a = shownTexts[i];
            const Inked& b = shownTexts[j];
            const Rect both = Clip(a.ink, b.ink);
            if (!(both.width > kEdgeSlack && both.height > kEdgeSlack)) continue;
            if (!BothShowAt(*a.text, *b.text, {both.x + both.width / 2, both.y + both.height / 2})) continue;
            faults.push_back(PathOf(a.text->gameObject()) + ": text '" + a.text->text().substr(0, 24) + "' overlaps '" +
                             b.text->text().substr(0, 24) + "' of " + PathOf(b.text->gameObject()));
        }
    return faults;
}

}  // namespace app
