#include "engine/gui/canvas.h"

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <array>
#include <map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/scene_renderer.h"
#include "engine/gfx/texture.h"
#include "engine/gui/glyph_cache.h"
#include "engine/gui/gradient_effect.h"
#include "engine/gui/image.h"
#include "engine/gui/mask.h"
#include "engine/gui/outline.h"
#include "engine/gui/text.h"
#include "engine/gui/utf8.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/safe_area.h"
#include "engine/gui/shadow.h"

namespace engine {

Rect BleedToScreenEdges(Rect area, Rect safe, Rect screen) {
    auto on = [](float a, float b) { return std::abs(a - b) <= 0.5f; };
    if (area.width < 1 || area.height < 1) return area;  // draws nothing, and so still none
    const bool wide = on(area.x, safe.x) && on(area.xMax(), safe.xMax());
    const bool tall = on(area.y, safe.y) && on(area.yMax(), safe.yMax());
    const float x0 = tall && on(area.x, safe.x) ? screen.x : area.x;
    const float x1 = tall && on(area.xMax(), safe.xMax()) ? screen.xMax() : area.xMax();
    const float y0 = wide && on(area.y, safe.y) ? screen.y : area.y;
    const float y1 = wide && on(area.yMax(), safe.yMax()) ? screen.yMax() : area.yMax();
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Canvas* FindCanvasAbove(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}

namespace {
// The alpha that the enabled groups on the object give what lies below it, from `above`.
float ApplyGroups(const GameObject& object, float above) {
    float alpha = above;
    for (const CanvasGroup* g : object.GetComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        alpha = (g->ignoreParentGroups ? 1.0f : alpha) * std::clamp(g->alpha, 0.0f, 1.0f);
    }
    return alpha;
}
}  // namespace

float GroupAlpha(const GameObject& object) {
    const Transform* parent = object.transform().parent();
    return ApplyGroups(object, parent ? GroupAlpha(parent->gameObject()) : 1.0f);
}

bool GroupsAllowInteraction(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        bool stop = false;
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}

namespace {
// The bold variant of a face file beside it ("DejaVuSans.ttf" -> "DejaVuSans-Bold.ttf"); the face
// itself when there is none.
std::filesystem::path BoldFace(const std::filesystem::path& face) {
    thread_local std::map<std::filesystem::path, std::filesystem::path> known;
    if (auto it = known.find(face); it != known.end()) return it->second;
    const std::filesystem::path regular = face.empty() ? GlyphCache::fontFile() : face;
    std::filesystem::path bold = regular;
    bold.replace_filename(regular.stem().string() + "-Bold" + regular.extension().string());
    std::error_code ec;
    return known[face] = std::filesystem::is_regular_file(bold, ec) ? bold : regular;
}

// One quad per drawn glyph of the text's laid-out lines: each character centred in its cell of the
// layout's advance, on a baseline set by the face's ascender within the line. An enabled Outline
// on the object adds the glyphs four more times, moved and in its colour, under the text.
void AddTextQuads(const Text& text, const RectTransform& rect, std::vector<OverlayQuad>& out) {
    const float advance = text.characterAdvance();
    if (advance <= 0 || text.text().empty()) return;
    const std::filesystem::path face = text.font ? text.font->faceFile() : std::filesystem::path();
    const int pixels = std::max(1, static_cast<int>(std::lround(advance / GlyphCache::AdvancePerPixel(face))));
    const float ascender = GlyphCache::Ascender(pixels, face);
    const float gap = (text.lineHeight() - static_cast<float>(pixels)) / 2;
    const Matrix4x4 toWorld = rect.localToWorldMatrix();
    const Outline* outline = text.gameObject().GetComponent<Outline>();
    if (outline && !outline->enabled()) outline = nullptr;
    // A selectable's state tint goes into the text as into an image.
    const Color colour = text.color * text.tint;
    const std::vector<bool> bold = text.BoldMask();
    const std::filesystem::path boldFace = bold.empty() ? face : BoldFace(face);
    std::vector<OverlayQuad> glyphs;
    for (const TextLine& line : text.GetLines()) {
        const float baseline = line.topLeft.y - gap - ascender;
        float pen = line.topLeft.x;
        size_t at = static_cast<size_t>(line.startCharIdx);
        for (char32_t c : utf8::Decode(line.text)) {
            const bool isBold = at < bold.size() && bold[at];
            ++at;
            const Glyph* glyph = GlyphCache::Get(c, pixels, isBold ? boldFace : face);
            if (!glyph) return;  // no font
            if (glyph->texture) {
                float x0 = pen + (advance - glyph->advance) / 2 + static_cast<float>(glyph->left);
                float x1 = x0 + static_cast<float>(glyph->width);
                float y1 = baseline + static_cast<float>(glyph->top), y0 = y1 - static_cast<float>(glyph->height);
                OverlayQuad quad;
                quad.corners = {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
                quad.texture = glyph->texture.get();
                quad.color = colour;
                glyphs.push_back(quad);
            }
            pen += advance;
        }
    }
    auto place = [&](OverlayQuad quad, Vector2 shift) {
        for (auto& corner : quad.corners) corner = toWorld.MultiplyPoint3x4(corner + Vector3{shift.x, shift.y, 0});
        out.push_back(quad);
    };
    if (outline) {
        Color color = outline->effectColor;
        if (outline->useGraphicAlpha) color.a *= colour.a;
        const Vector2 d = outline->effectDistance;
        for (Vector2 shift : {Vector2{d.x, d.y}, Vector2{d.x, -d.y}, Vector2{-d.x, d.y}, Vector2{-d.x, -d.y}})
            for (OverlayQuad quad : glyphs) {
                quad.color = color;
                place(quad, shift);
            }
    }
    for (const OverlayQuad& quad : glyphs) place(quad, {0, 0});
}

// An axis-aligned area of the canvas's plane (x and y of the world) that masks leave visible.
struct ClipArea {
    float x0, y0, x1, y1;
};

// The quad cut to the area, its texture coordinates with it; false when nothing is left. Quads
// are taken as axis-aligned, as the rectangles under masks are.
bool ClipQuad(OverlayQuad& quad, const ClipArea& clip) {
    float x0 = quad.corners[0].x, x1 = quad.corners[0].x, y0 = quad.corners[0].y, y1 = quad.corners[0].y;
    for (const auto& c : quad.corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    const float cx0 = std::max(x0, clip.x0), cx1 = std::min(x1, clip.x1);
    const float cy0 = std::max(y0, clip.y0), cy1 = std::min(y1, clip.y1);
    if (!(cx1 > cx0) || !(cy1 > cy0)) return false;
    if (cx0 == x0 && cx1 == x1 && cy0 == y0 && cy1 == y1) return true;
    const float w = x1 - x0, h = y1 - y0;
    const Rect uv = quad.uv;
    quad.uv = Rect(uv.x + uv.width * (cx0 - x0) / w, uv.y + uv.height * (cy0 - y0) / h, uv.width * (cx1 - cx0) / w,
                   uv.height * (cy1 - cy0) / h);
    const float z = quad.corners[0].z;
    quad.corners = {Vector3(cx0, cy0, z), Vector3(cx0, cy1, z), Vector3(cx1, cy1, z), Vector3(cx1, cy0, z)};
    return true;
}

// A sliced sprite over the rectangle as up to nine parts: the border's corners unstretched, its edges
// stretched one way, the middle both ways. Borders wider than the rectangle shrink to fit it.
template <typename Part>
void AddSlices(const RectTransform& rect, const std::array<Vector3, 4>& c, const Sprite& sprite,
               float pixelsPerUnitMultiplier, Part&& part) {
    // c: where the parts go (bottom left, top left, top right, bottom right), the rectangle's corners
    // or a larger area around them; the border is measured in the rectangle's own units.
    std::array<Vector3, 4> own;
    rect.GetWorldCorners(own);
    const float ownWidth = (own[3] - own[0]).magnitude(), ownHeight = (own[1] - own[0]).magnitude();
    const Rect local = rect.rect();
    const Vector2 size{local.width > 0 && ownWidth > 0 ? local.width * (c[3] - c[0]).magnitude() / ownWidth : 0,
                       local.height > 0 && ownHeight > 0 ? local.height * (c[1] - c[0]).magnitude() / ownHeight : 0};
    const Rect r = sprite.rect();
    const Vector4 b = sprite.border();
    const float scale = pixelsPerUnitMultiplier > 0 ? 1 / pixelsPerUnitMultiplier : 1;
    auto fractions = [&](float low, float high, float length) -> std::array<float, 4> {
        if (!(length > 0)) return {0, 0, 0, 0};
        float a = low * scale / length, z = high * scale / length;
        if (a + z > 1) {
            const float fit = 1 / (a + z);
            a *= fit;
            z *= fit;
        }
        return {0, a, 1 - z, 1};
    };
    const auto u = fractions(b.x, b.z, size.x), v = fractions(b.y, b.w, size.y);
    const Texture& texture = *sprite.texture();
    const float tw = static_cast<float>(texture.width()), th = static_cast<float>(texture.height());
    const std::array<float, 4> tu{r.x / tw, (r.x + b.x) / tw, (r.xMax() - b.z) / tw, r.xMax() / tw};
    const std::array<float, 4> tv{r.y / th, (r.y + b.y) / th, (r.yMax() - b.w) / th, r.yMax() / th};
    auto at = [&](float x, float y) { return c[0] + (c[3] - c[0]) * x + (c[1] - c[0]) * y; };
    for (size_t j = 0; j < 3; ++j)
        for (size_t i = 0; i < 3; ++i) {
            if (!(u[i + 1] > u[i]) || !(v[j + 1] > v[j])) continue;
            part(std::array<Vector3, 4>{at(u[i], v[j]), at(u[i], v[j + 1]), at(u[i + 1], v[j + 1]), at(u[i + 1], v[j])},
                 Rect(tu[i], tv[j], tu[i + 1] - tu[i], tv[j + 1] - tv[j]));
        }
}

// The images and texts below `object`, depth first in hierarchy order, as quads; masks cut what
// lies below them to their rectangles. `cullingMask` culls, below a world-space canvas, the objects
// put on a layer of their own (other than Default) that the camera does not draw; objects on Default
// go with their canvas. With `sorted`, a nested canvas with its own sorting is not drawn here but
// listed there, to be drawn in its own order.
void CollectGraphics(const GameObject& object, std::vector<OverlayQuad>& out, const ClipArea* clip = nullptr,
                     int cullingMask = -1, std::vector<Canvas*>* sorted = nullptr, bool batchRoot = true,
                     bool bleeds = false, float groupAlpha = -1) {
    if (!object.activeInHierarchy()) return;
    // Groups multiply their alpha into everything below them; one that ignores its parents starts afresh.
    if (groupAlpha < 0) {
        groupAlpha = 1;
        if (const Transform* parent = object.transform().parent()) groupAlpha = GroupAlpha(parent->gameObject());
    }
    groupAlpha = ApplyGroups(object, groupAlpha);
    // A switched-off canvas below the root draws nothing, as it takes no touches.
    if (auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->enabled()) return;
        if (sorted && !batchRoot && canvas->overrideSorting) {
            sorted->push_back(canvas);
            return;
        }
    }
    if (object.layer > 0 && object.layer < 32 && !(static_cast<unsigned>(cullingMask) & (1u << object.layer))) return;
    ClipArea masked{};
    if (const auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled())
        if (const auto* rect = AsRectTransform(object.transform())) {
            std::array<Vector3, 4> c;
            rect->GetWorldCorners(c);
            masked = {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
            if (clip)
                masked = {std::max(masked.x0, clip->x0), std::max(masked.y0, clip->y0), std::min(masked.x1, clip->x1),
                          std::min(masked.y1, clip->y1)};
            clip = &masked;
        }
    const size_t first = out.size();
    if (const auto* rect = AsRectTransform(object.transform())) {
        const GradientEffect* gradient = object.GetComponent<GradientEffect>();
        if (gradient && !gradient->enabled()) gradient = nullptr;
        // The rectangle's corners; one that bleeds reaches the screen's edges past the safe area.
        auto Corners = [&] {
            std::array<Vector3, 4> c;
            rect->GetWorldCorners(c);
            if (bleeds) {
                const Rect screen(0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
                const Rect area = BleedToScreenEdges(rect->ScreenRect(), Screen::safeArea(), screen);
                const float z = c[0].z;
                c = {Vector3(area.x, area.y, z), Vector3(area.x, area.yMax(), z), Vector3(area.xMax(), area.yMax(), z),
                     Vector3(area.xMax(), area.y, z)};
            }
            return c;
        };
        auto add = [&](const Texture* texture, Rect uv, Color color, const std::array<Vector3, 4>* corners = nullptr) {
            OverlayQuad quad;
            quad.corners = corners ? *corners : Corners();
            quad.texture = texture;
            quad.uv = uv;
            quad.color = color;
            if (!gradient) {
                out.push_back(quad);
                return;
            }
            // Corners: bottom left, top left, top right, bottom right.
            const auto c = quad.corners;
            const bool vertical = gradient->direction == GradientEffect::Direction::Vertical;
            for (int i = 0; i < GradientEffect::kBands; ++i) {
                const float a = static_cast<float>(i) / GradientEffect::kBands;
                const float b = static_cast<float>(i + 1) / GradientEffect::kBands;
                OverlayQuad band = quad;
                band.color = color * gradient->ColorAt((a + b) / 2);
                if (vertical) {  // from the top down
                    auto at = [&](const Vector3& top, const Vector3& bottom, float t) { return top + (bottom - top) * t; };
                    band.corners = {at(c[1], c[0], b), at(c[1], c[0], a), at(c[2], c[3], a), at(c[2], c[3], b)};
                    band.uv = Rect(uv.x, uv.y + uv.height * (1 - b), uv.width, uv.height * (b - a));
                } else {  // from the left
                    auto at = [&](const Vector3& left, const Vector3& right, float t) { return left + (right - left) * t; };
                    band.corners = {at(c[0], c[3], a), at(c[1], c[2], a), at(c[1], c[2], b), at(c[0], c[3], b)};
                    band.uv = Rect(uv.x + uv.width * a, uv.y, uv.width * (b - a), uv.height);
                }
                out.push_back(band);
            }
        };
        const Shadow* shadow = object.GetComponent<Shadow>();
        if (shadow && !shadow->enabled()) shadow = nullptr;
        const size_t firstQuad = out.size();
        for (Graphic* graphic : object.GetComponents<Graphic>()) {
            if (!graphic->enabled()) continue;
            if (auto* image = dynamic_cast<Image*>(graphic)) {
                const Sprite* sprite = image->sprite().get();
                const Texture* texture = sprite ? sprite->texture().get() : nullptr;
                Rect uv{0, 0, 1, 1};
                if (texture && texture->width() > 0 && texture->height() > 0) {
                    Rect r = sprite->rect();
                    float w = static_cast<float>(texture->width()), h = static_cast<float>(texture->height());
                    uv = Rect(r.x / w, r.y / h, r.width / w, r.height / h);
                }
                if (image->type == Image::Type::Sliced && texture && texture->width() > 0 && texture->height() > 0 &&
                    sprite->border() != Vector4{0, 0, 0, 0}) {
                    AddSlices(*rect, Corners(), *sprite, image->pixelsPerUnitMultiplier, [&](const std::array<Vector3, 4>& c, Rect part) {
                        add(texture, part, image->color * image->tint, &c);
                    });
                } else {
                    add(texture, uv, image->color * image->tint);
                }
            } else if (auto* raw = dynamic_cast<RawImage*>(graphic)) {
                if (raw->texture) add(raw->texture.get(), raw->uvRect, raw->color * raw->tint);
            } else if (auto* text = dynamic_cast<Text*>(graphic)) {
                AddTextQuads(*text, *rect, out);
            }
        }
        if (shadow && out.size() > firstQuad) {
            // Copies of this object's quads go under them, moved in the rectangle's plane.
            const Vector3 shift =
                rect->localToWorldMatrix().MultiplyVector(Vector3{shadow->effectDistance.x, shadow->effectDistance.y, 0});
            std::vector<OverlayQuad> shadows(out.begin() + static_cast<std::ptrdiff_t>(firstQuad), out.end());
            for (OverlayQuad& quad : shadows) {
                Color color = shadow->effectColor;
                if (shadow->useGraphicAlpha) color.a *= quad.color.a;
                quad.color = color;
                for (auto& corner : quad.corners) corner = corner + shift;
            }
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(firstQuad), shadows.begin(), shadows.end());
        }
        if (groupAlpha < 1)
            for (size_t i = firstQuad; i < out.size(); ++i) out[i].color.a *= groupAlpha;
    }
    if (clip) {
        size_t kept = first;
        for (size_t i = first; i < out.size(); ++i)
            if (ClipQuad(out[i], *clip)) out[kept++] = out[i];
        out.resize(kept);
    }
    for (const Transform* child : object.transform().children())
        CollectGraphics(child->gameObject(), out, clip, cullingMask, sorted, false, bleeds, groupAlpha);
}

// What a camera sees of the world-space canvases in its culling mask, lower sorting order first.
void CollectCanvasQuads(const Camera& camera, std::vector<OverlayQuad>& out) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : GameObject::FindObjectsOfType<Canvas>()) {
        if (canvas->renderMode != Canvas::RenderMode::WorldSpace || !canvas->enabled() || !canvas->isRootCanvas())
            continue;
        int layer = canvas->gameObject().layer;
        if (layer < 0 || layer > 31 || !(static_cast<unsigned>(camera.cullingMask) & (1u << layer))) continue;
        canvases.push_back(canvas);
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    for (Canvas* canvas : canvases) CollectGraphics(canvas->gameObject(), out, nullptr, camera.cullingMask);
}
}  // namespace

void CollectScreenOverlayQuads(std::vector<OverlayQuad>& out) {
    std::vector<Canvas*> canvases;
    for (Canvas* canvas : GameObject::FindObjectsOfType<Canvas>())
        if (canvas->renderMode == Canvas::RenderMode::ScreenSpaceOverlay && canvas->enabled() && canvas->isRootCanvas())
            canvases.push_back(canvas);
    // Root canvases and the nested ones with their own sorting, each drawn whole, lower order first
    // (as touches find them); a nested canvas after its parents at the same order.
    struct Batch {
        Canvas* canvas;
        std::vector<OverlayQuad> quads;
    };
    std::vector<Batch> batches;
    for (size_t i = 0; i < canvases.size(); ++i) {
        std::vector<Canvas*> nested;
        Batch batch{canvases[i], {}};
        const Canvas* root = canvases[i]->rootCanvas();
        CollectGraphics(canvases[i]->gameObject(), batch.quads, nullptr, -1, &nested, true, root->insideSafeArea);
        batches.push_back(std::move(batch));
        canvases.insert(canvases.begin() + static_cast<std::ptrdiff_t>(i) + 1, nested.begin(), nested.end());
    }
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        return a.canvas->effectiveSortingOrder() < b.canvas->effectiveSortingOrder();
    });
    for (Batch& batch : batches) out.insert(out.end(), batch.quads.begin(), batch.quads.end());
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
    return root;
}

int Canvas::effectiveSortingOrder() const {
    if (overrideSorting || isRootCanvas()) return sortingOrder;
    const Transform* parent = transform().parent();
    Canvas* above = parent ? FindCanvasAbove(parent->gameObject()) : nullptr;
    return above ? above->effectiveSortingOrder() : sortingOrder;
}

void Canvas::Awake() {
    SceneRenderer::SetOverlaySource(CollectCanvasQuads);
    if (auto* rt = AsRectTransform(transform())) rt->Resync();
}

void Canvas::OnEnable() {
    if (auto* rt = AsRectTransform(transform())) rt->Resync();
}

}  // namespace engine
