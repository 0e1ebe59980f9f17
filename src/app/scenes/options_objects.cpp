#include "app/scenes/options_objects.h"

#include "capture/filters/fast_mobile_bloom.h"
#include "capture/options/glow_controllrer.h"
#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"

using engine::GameObject;

namespace app::scenes {
namespace {
// The top bar: glow and size buttons on the left (the account button sits on the right).
// Laid out for a screen 1920 pixels high, as the rest of the camera screen.
float Units(float size) { return size * static_cast<float>(engine::Screen::height()) / 1920.0f; }

GameObject& Place(GameObject& go, float x, float y, float width, float height) {
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin({x, y});
    rect.SetAnchorMax({x, y});
    rect.SetSizeDelta({Units(width), Units(height)});
    rect.SetAnchoredPosition({0, 0});
    return go;
}

engine::Sprite* Plain(engine::Color color) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    texture.SetPixel(0, 0, color);
    texture.Apply();
    return engine::Sprite::Create(&texture, engine::Rect{0, 0, 1, 1});
}

void BuildGlow(GameObject& topBar, engine::Camera& camera) {
    auto& bloom = camera.gameObject().AddComponent<FastMobileBloom>();
    bloom._cam = &camera;
    bloom.fastBloomMaterial = &engine::AssetStore::Create<engine::Material>(FastMobileBloom::EnsureShader());
    auto& go = Place(engine::CreateUIObject("GlowButton", &topBar.transform()), 0.1f, 0.5f, 120, 120);
    auto& glow = go.AddComponent<glowControllrer>();
    glow.fmb = &bloom;
    glow.bg = &go.AddComponent<engine::Image>();
    glow.Active = Plain(engine::Color{1, 0.85f, 0.2f, 1});
    glow.Inactive = Plain(engine::Color{0.5f, 0.5f, 0.5f, 1});
    engine::Ref<glowControllrer> ref = &glow;
    go.AddComponent<engine::Button>().onClick.Add([ref] {
        if (ref) ref->toggleGlow();
    });
}
}  // namespace

void BuildCaptureOptions(const OptionsSetup& setup) {
    auto& topBar = Place(engine::CreateUIObject("TopBar", &setup.panel->transform()), 0.5f, 0.95f, 1080, 140);
    if (setup.glowCamera) BuildGlow(topBar, *setup.glowCamera);
}

}  // namespace app::scenes
