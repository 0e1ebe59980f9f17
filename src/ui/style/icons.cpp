/*
 * Turns an icon value into a square sprite of the asked pixel size, and translates between icons
 * and their text names. A request looks in a map shared by the whole interface, and on a miss
 * creates a texture and a sprite at once but leaves the drawing to a callback. That callback
 * replays the icon's shapes on a 24 by 24 unit canvas and rasterises them into the texture, so one
 * set of coordinates serves each size. The enum's order ties the parts together: the name table is
 * indexed by it.
 */
#include "ui/style/icons.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <map>
#include <utility>

#include "engine/core/per_run.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/sprite.h"
#include "ui/style/vector_canvas.h"

namespace Velmorant::UI::Style {
namespace {
using engine::Vector2;

// Indexed by the enum's value, so the order must follow Icon exactly. A surplus name fails to
// compile, but a shortfall compiles and leaves empty names at the end, and two swapped names go
// unnoticed. A new icon needs its name at the matching position here and a case in Draw.
constexpr std::array<std::string_view, static_cast<size_t>(Icon::Count)> kNames{
    "gallery", "camera-switch", "close", "back", "more", "add", "text", "sticker", "crop", "save", "share",
    "trash", "undo", "redo", "settings", "masks", "models", "filters", "ar", "move", "rotate", "scale", "play",
    "pause", "search", "account", "upload", "album", "link", "glow", "timer", "mute", "sound", "check", "stop",
    "lock", "arrow-up", "eye", "flash", "light", "palette", "font", "outline", "animation", "hand", "gif",
    "video", "photo", "download", "reset", "mirror", "size", "edit", "grid", "plane", "turn"};

// Icons are drawn on a 24-unit grid with y down, as icon sketches are; P flips it.
Vector2 P(float x, float y) { return {x, 24 - y}; }
// In grid units, so it scales with the sprite: 2 of 24 is a twelfth of the icon's width at any
// pixel size.
constexpr float kStroke = 2.0f;

// Adds the icon's shapes to the canvas in drawing order, so a Cut() shape must come after the
// solid it opens. Arcs take a centre, radius, width and two angles in degrees, measured with y up:
// 0 to 180 is the upper half, as in Lock's shackle. Box and Frame take the lower left corner
// first, which in sketch coordinates is the one with the larger y.
void Draw(Icon icon, VectorCanvas& c) {
    switch (icon) {
        case Icon::Gallery:
            c.Frame(P(3, 20), P(21, 4), 2, kStroke).Disc(P(8.5f, 9), 1.8f);
            c.Stroke({P(4, 18), P(10, 12), P(14, 16), P(16, 14), P(20, 18)}, kStroke);
            break;
        case Icon::CameraSwitch:
            // Two arcs of 140 degrees leave 40 degree gaps at the left and right for the heads.
            // The second head is the first turned half round the centre: each point (x, y) becomes
            // (24 - x, 24 - y), so (20.5, 7.5) gives (3.5, 16.5).
            c.Arc(P(12, 12), 7, kStroke, 20, 160).Arc(P(12, 12), 7, kStroke, 200, 340);
            c.Polygon({P(16, 4.5f), P(20.5f, 7.5f), P(16, 10)}).Polygon({P(8, 14), P(3.5f, 16.5f), P(8, 19.5f)});
            break;
        case Icon::Close:
            c.Stroke({P(6, 6), P(18, 18)}, kStroke).Stroke({P(18, 6), P(6, 18)}, kStroke);
            break;
        case Icon::Back:
            c.Stroke({P(15, 5), P(8, 12), P(15, 19)}, kStroke);
            break;
        case Icon::More:
            c.Disc(P(5, 12), 2).Disc(P(12, 12), 2).Disc(P(19, 12), 2);
            break;
        case Icon::Add:
            c.Stroke({P(12, 5), P(12, 19)}, kStroke).Stroke({P(5, 12), P(19, 12)}, kStroke);
            break;
        case Icon::Text:
            c.Stroke({P(5, 7), P(5, 5), P(19, 5), P(19, 7)}, kStroke).Stroke({P(12, 5), P(12, 19)}, kStroke);
            c.Stroke({P(9, 19), P(15, 19)}, kStroke);
            break;
        case Icon::Sticker:
            c.Ring(P(12, 12), 8.5f, kStroke).Disc(P(9, 10), 1.3f).Disc(P(15, 10), 1.3f);
            c.Arc(P(12, 12), 4.5f, kStroke, 210, 330);
            break;
        case Icon::Crop:
            c.Stroke({P(7, 3), P(7, 17), P(21, 17)}, kStroke).Stroke({P(3, 7), P(17, 7), P(17, 21)}, kStroke);
            break;
        case Icon::Save:
        // Shares Save's drawing, yet has its own name and its own cached sprite, since the cache
        // key holds the icon itself.
        case Icon::Download:
            c.Stroke({P(12, 4), P(12, 15)}, kStroke).Stroke({P(7, 10), P(12, 15), P(17, 10)}, kStroke);
            c.Stroke({P(4, 16), P(4, 20), P(20, 20), P(20, 16)}, kStroke);
            break;
        case Icon::Share:
            c.Disc(P(18, 5), 2.6f).Disc(P(6, 12), 2.6f).Disc(P(18, 19), 2.6f);
            c.Stroke({P(18, 5), P(6, 12), P(18, 19)}, 1.6f);
            break;
        case Icon::Trash:
            c.Stroke({P(4, 6), P(20, 6)}, kStroke).Stroke({P(9, 6), P(9, 3.5f), P(15, 3.5f), P(15, 6)}, kStroke);
            c.Stroke({P(6, 6), P(7, 20), P(17, 20), P(18, 6)}, kStroke);
            c.Stroke({P(10, 10), P(10, 16)}, 1.5f).Stroke({P(14, 10), P(14, 16)}, 1.5f);
            break;
        case Icon::Undo:
        case Icon::Reset:
            c.Arc(P(13, 13), 7, kStroke, -90, 150).Polygon({P(2.5f, 9.5f), P(9.5f, 7), P(7.5f, 14)});
            break;
        case Icon::Redo:
            // Undo mirrored left to right: x becomes 24 - x, so the centre moves from 13 to 11,
            // and an angle a becomes 180 - a, which turns -90 to 150 into 30 to 270. A change to
            // one must be carried over to the other in this way.
            c.Arc(P(11, 13), 7, kStroke, 30, 270).Polygon({P(21.5f, 9.5f), P(14.5f, 7), P(16.5f, 14)});
            break;
        case Icon::Settings:
            c.Ring(P(12, 12), 6, 3);
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * 45.0f * 3.14159265f / 180.0f;
                // These points skip P and are already in the canvas's y-up space. Eight spokes at
                // 45 degree steps around (12, 12) look the same flipped, so the result does not
                // depend on it.
                c.Stroke({{12 + 7 * std::cos(a), 12 + 7 * std::sin(a)}, {12 + 9.5f * std::cos(a), 12 + 9.5f * std::sin(a)}}, 3);
            }
            c.Disc(P(12, 12), 2);
            break;
        case Icon::Masks:
            c.Polygon({P(3, 7), P(12, 5), P(21, 7), P(20, 14), P(12, 20), P(4, 14)});
            // Each eye hole has a Cut() of its own, as does each hole in the other icons that have
            // several.
            c.Cut().Polygon({P(6, 10), P(10, 10), P(10, 12.5f), P(6, 12.5f)});
            c.Cut().Polygon({P(14, 10), P(18, 10), P(18, 12.5f), P(14, 12.5f)});
            break;
        case Icon::Models:
            c.Polygon({P(12, 3), P(20, 7.5f), P(20, 16.5f), P(12, 21), P(4, 16.5f), P(4, 7.5f)});
            // The hexagon is one solid shape; the cut lines meet at its centre (12, 12) and part
            // it into the three visible faces of a box.
            c.Cut().Stroke({P(4, 7.5f), P(12, 12), P(20, 7.5f)}, 1.4f).Cut().Stroke({P(12, 12), P(12, 21)}, 1.4f);
            break;
        case Icon::Filters:
            c.Ring(P(9, 9), 5.5f, kStroke).Ring(P(15, 9), 5.5f, kStroke).Ring(P(12, 15), 5.5f, kStroke);
            break;
        case Icon::AR:
            c.Stroke({P(3, 8), P(3, 3), P(8, 3)}, kStroke).Stroke({P(16, 3), P(21, 3), P(21, 8)}, kStroke);
            c.Stroke({P(3, 16), P(3, 21), P(8, 21)}, kStroke).Stroke({P(16, 21), P(21, 21), P(21, 16)}, kStroke);
            c.Polygon({P(12, 6.5f), P(17, 9.5f), P(17, 15), P(12, 18), P(7, 15), P(7, 9.5f)});
            break;
        case Icon::Move:
            c.Stroke({P(12, 3), P(12, 21)}, kStroke).Stroke({P(3, 12), P(21, 12)}, kStroke);
            c.Polygon({P(12, 1.5f), P(15, 5), P(9, 5)}).Polygon({P(12, 22.5f), P(15, 19), P(9, 19)});
            c.Polygon({P(1.5f, 12), P(5, 9), P(5, 15)}).Polygon({P(22.5f, 12), P(19, 9), P(19, 15)});
            break;
        case Icon::Rotate:
            // The end angle runs past 360 to go the long way round: 120 to 420 is a sweep of 300
            // degrees, leaving a gap at the top between 60 and 120 for the arrowhead.
            c.Arc(P(12, 12), 7.5f, kStroke, 120, 420).Polygon({P(5, 2.5f), P(10, 6.5f), P(4, 9.5f)});
            break;
        case Icon::Scale:
        case Icon::Size:
            c.Stroke({P(5, 19), P(19, 5)}, kStroke).Stroke({P(13, 5), P(19, 5), P(19, 11)}, kStroke);
            c.Stroke({P(5, 13), P(5, 19), P(11, 19)}, kStroke);
            break;
        case Icon::Play:
            c.Polygon({P(7, 4), P(20, 12), P(7, 20)});
            break;
        case Icon::Pause:
            c.Box(P(6, 20), P(10, 4), 1).Box(P(14, 20), P(18, 4), 1);
            break;
        case Icon::Search:
            c.Ring(P(10, 10), 6, kStroke + 0.4f).Stroke({P(14.5f, 14.5f), P(20, 20)}, kStroke + 0.6f);
            break;
        case Icon::Account:
            c.Disc(P(12, 8), 4).Arc(P(12, 21), 7.5f, kStroke + 1, 0, 180);
            break;
        case Icon::Upload:
            c.Stroke({P(12, 16), P(12, 4)}, kStroke).Stroke({P(7, 9), P(12, 4), P(17, 9)}, kStroke);
            c.Stroke({P(4, 16), P(4, 20), P(20, 20), P(20, 16)}, kStroke);
            break;
        case Icon::Album:
            c.Frame(P(6, 18), P(21, 3), 2, kStroke).Stroke({P(3, 7), P(3, 21), P(17, 21)}, kStroke);
            break;
        case Icon::Link:
            // The two frames overlap between x 10.5 and 13.5, which makes them read as joined
            // links.
            c.Frame(P(2.5f, 15), P(13.5f, 9), 3, kStroke).Frame(P(10.5f, 15), P(21.5f, 9), 3, kStroke);
            break;
        case Icon::Glow:
        case Icon::Light:
            // Glow and Light differ in the middle alone, a filled disc or a ring; the rays below
            // are common to both.
            if (icon == Icon::Glow) c.Disc(P(12, 12), 4.5f);
            else c.Ring(P(12, 12), 4, 1.8f);
            for (int i = 0; i < 8; ++i) {
                const float a = static_cast<float>(i) * 45.0f * 3.14159265f / 180.0f;
                c.Stroke({{12 + 6.5f * std::cos(a), 12 + 6.5f * std::sin(a)}, {12 + 9.5f * std::cos(a), 12 + 9.5f * std::sin(a)}}, 1.8f);
            }
            break;
        case Icon::Timer:
            c.Ring(P(12, 13), 8, kStroke).Stroke({P(12, 13), P(12, 8.5f)}, kStroke).Stroke({P(10, 2.5f), P(14, 2.5f)}, kStroke);
            break;
        case Icon::Mute:
        case Icon::Sound:
            c.Polygon({P(3, 9), P(7, 9), P(12, 4.5f), P(12, 19.5f), P(7, 15), P(3, 15)});
            if (icon == Icon::Mute) {
                c.Stroke({P(15, 9), P(21, 15)}, kStroke).Stroke({P(21, 9), P(15, 15)}, kStroke);
            } else {
                // The start angle is negative so that the arc passes through 0, the right-hand
                // side, instead of going round the back of the speaker.
                c.Arc(P(12, 12), 4.5f, kStroke, -50, 50).Arc(P(12, 12), 8.5f, kStroke, -50, 50);
            }
            break;
        case Icon::Check:
            c.Stroke({P(5, 12.5f), P(10, 17.5f), P(19.5f, 7)}, kStroke + 0.4f);
            break;
        case Icon::Stop:
            c.Box(P(6, 18), P(18, 6), 2);
            break;
        case Icon::Lock:
            // The shackle's ends lie at x 12 - 4.5 = 7.5 and 12 + 4.5 = 16.5 at height 10, while
            // the body starts at 11. The two short strokes close that gap, so they must move along
            // with the arc's centre or radius.
            c.Box(P(5, 21), P(19, 11), 2).Arc(P(12, 10), 4.5f, kStroke, 0, 180).Stroke({P(7.5f, 10), P(7.5f, 11)}, kStroke);
            c.Stroke({P(16.5f, 10), P(16.5f, 11)}, kStroke);
            break;
        case Icon::ArrowUp:
            c.Stroke({P(12, 20), P(12, 5)}, kStroke).Stroke({P(6, 11), P(12, 5), P(18, 11)}, kStroke);
            break;
        case Icon::Eye:
            // The lids are arcs of two large circles centred below and above the eye. With radius
            // 11 the upper lid peaks at sketch y 20 - 11 = 9 and the lower one reaches 4 + 11 =
            // 15, and their ends nearly meet near x 4.6 and 19.4. Changing a radius or centre
            // means working out the angles again.
            c.Arc(P(12, 20), 11, kStroke, 48, 132).Arc(P(12, 4), 11, kStroke, 228, 312).Disc(P(12, 12), 3);
            break;
        case Icon::Flash:
            c.Polygon({P(13, 2), P(5, 14), P(11, 14), P(10, 22), P(19, 9.5f), P(13, 9.5f)});
            break;
        case Icon::Palette:
            c.Disc(P(12, 12), 9.5f).Cut().Disc(P(8, 9), 1.6f).Cut().Disc(P(12, 7), 1.6f).Cut().Disc(P(16, 9), 1.6f);
            c.Cut().Disc(P(15, 16), 2.4f);
            break;
        case Icon::Font:
            c.Stroke({P(5, 20), P(12, 4), P(19, 20)}, kStroke + 0.4f).Stroke({P(8, 14), P(16, 14)}, kStroke);
            break;
        case Icon::Outline:
            c.Ring(P(12, 12), 8, kStroke).Ring(P(12, 12), 4, kStroke);
            break;
        case Icon::Animation:
            c.Disc(P(15, 12), 5.5f).Arc(P(15, 12), 8.5f, 1.6f, 110, 250).Arc(P(15, 12), 11.5f, 1.6f, 125, 235);
            break;
        case Icon::Hand:
            c.Box(P(6, 21), P(18, 11), 4);
            // The first finger is shorter, ending at y 7 where the others reach 4.5. The exact
            // float comparison holds because x is copied from the same literal.
            for (float x : {7.5f, 10.5f, 13.5f, 16.5f}) c.Stroke({P(x, 13), P(x, x == 7.5f ? 7 : 4.5f)}, 2.4f);
            break;
        case Icon::Gif:
            c.Frame(P(2.5f, 18), P(21.5f, 6), 2.5f, kStroke);
            c.Stroke({P(9, 9.5f), P(6.5f, 9.5f), P(6.5f, 14.5f), P(9, 14.5f), P(9, 12.5f)}, 1.4f);
            c.Stroke({P(12, 9.5f), P(12, 14.5f)}, 1.4f).Stroke({P(18, 9.5f), P(15, 9.5f), P(15, 14.5f)}, 1.4f);
            c.Stroke({P(15, 12), P(17.5f, 12)}, 1.4f);
            break;
        case Icon::Video:
            c.Box(P(2.5f, 18), P(15.5f, 6), 2).Polygon({P(17, 10.5f), P(22, 7), P(22, 17), P(17, 13.5f)});
            break;
        case Icon::Photo:
            c.Frame(P(2.5f, 20), P(21.5f, 7), 2.5f, kStroke).Box(P(8, 7), P(16, 4), 1).Ring(P(12, 13.5f), 3.5f, kStroke);
            break;
        case Icon::Mirror:
            c.Stroke({P(12, 3), P(12, 21)}, 1.4f).Polygon({P(10, 6), P(10, 18), P(3, 18)});
            c.Polygon({P(14, 6), P(21, 18), P(14, 18)}).Cut().Polygon({P(15.6f, 10.5f), P(18.3f, 16.5f), P(15.6f, 16.5f)});
            break;
        case Icon::Edit:
            c.Stroke({P(5, 19), P(17, 7)}, 3.2f).Polygon({P(3, 21), P(4, 16.5f), P(7.5f, 20)});
            break;
        case Icon::Grid:
            // Four boxes of 7 units starting at 4 and 13 cover 4 to 11 and 13 to 20, leaving a gap
            // of 2 and an equal margin of 4 on each side.
            for (float x : {4.0f, 13.0f})
                for (float y : {4.0f, 13.0f}) c.Box(P(x, y + 7), P(x + 7, y), 1.5f);
            break;
        case Icon::Plane:
            c.Polygon({P(7, 7), P(22, 7), P(17, 17), P(2, 17)}).Cut().Polygon({P(9, 9.5f), P(18, 9.5f), P(15, 14.5f), P(6, 14.5f)});
            break;
        case Icon::Turn: {
            // The near half of a flat ring, with a head at each end: a turn about the upright axis.
            std::vector<Vector2> arc;
            for (int i = 0; i <= 12; ++i) {
                // Thirteen points from 15 degrees to 15 + 12.5 * 12 = 165. Adding the sine to a
                // y-down coordinate selects the lower half of the ellipse: the middle point, at 90
                // degrees, is (12, 16), below the centre at y 10.
                const float a = (15.0f + 12.5f * static_cast<float>(i)) * 3.14159265f / 180.0f;
                arc.push_back(P(12 + 9 * std::cos(a), 10 + 6 * std::sin(a)));
            }
            c.Stroke(arc, kStroke + 0.4f);
            c.Polygon({P(22, 5.5f), P(23.5f, 13), P(17, 11)}).Polygon({P(2, 5.5f), P(7, 11), P(0.5f, 13)});
            break;
        }
        // Not an icon, so nothing is drawn. With no default case, the compiler can warn when a new
        // enumerator lacks a case.
        case Icon::Count:
            break;
    }
}

// The cache key. The defaulted comparison orders by icon and then by pixels, which the map needs,
// so one icon at two sizes has two entries.
struct Key {
    Icon icon;
    int pixels;
    auto operator<=>(const Key&) const = default;
};
engine::PerRun<std::map<Key, engine::Ref<engine::Sprite>>> gSprites;
}  // namespace

// Returns an empty view for Count or any value outside the table. The names are string literals,
// so a returned view never dangles.
std::string_view IconName(Icon icon) {
    const auto index = static_cast<size_t>(icon);
    return index < kNames.size() ? kNames[index] : std::string_view{};
}

// The reverse of IconName, by a linear search for an exact, case-sensitive match: "camera-switch"
// is found, "Camera-Switch" gives no icon.
std::optional<Icon> IconNamed(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<Icon>(i);
    return std::nullopt;
}

engine::Sprite* IconSprite(Icon icon, int pixels) {
    // Checked before the map is touched, so Count leaves no entry behind. Callers must be ready
    // for a null result.
    if (icon == Icon::Count) return nullptr;
    // Clamped before the key is built, so sizes with the same outcome share a sprite: 0 and -5
    // both use the entry for 1, and 5000 the one for 1024.
    pixels = std::clamp(pixels, 1, 1024);
    // Inserts an empty entry when the key is new, which the test below treats as a miss. The
    // reference stays valid until it is filled at the end, because a std::map does not move its
    // elements on insertion.
    auto& cached = gSprites.get()[Key{icon, pixels}];
    if (cached) return cached.get();
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(pixels, pixels);
    texture.SetName(std::string("Icon ") + std::string(IconName(icon)));
    auto* sprite = engine::Sprite::Create(&texture, engine::Rect{0, 0, static_cast<float>(pixels), static_cast<float>(pixels)});
    // Drawn when first shown: most screens' icons are not on show at start.
    sprite->PaintOnFirstUse([icon](engine::Texture& drawn) {
        // Runs after IconSprite has returned, which is why the icon is captured by value. The
        // canvas is sized in grid units; the pixel size comes from the texture passed in, and the
        // cast relies on that being a Texture2D, as the one created above is.
        VectorCanvas canvas(24, 24);
        Draw(icon, canvas);
        canvas.RasteriseInto(static_cast<engine::Texture2D&>(drawn));
    });
    cached = sprite;
    return sprite;
}

}  // namespace Velmorant::UI::Style
