/*
 * Draws a small picture of a filter and keeps it for later requests. DrawnPreview looks in the
 * cache, finds the filter's template, picks its material through LookOf, and blits the sample
 * scene through it into a temporary target. The result is copied into a texture of its own, which
 * the cache holds by unique name.
 */
#include "capture/filters/filter_preview.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "capture/filters/camera_filters_controller.h"
#include "capture/filters/filter_controller.h"
#include "capture/filters/filter_game_boy_params.h"
#include "capture/filters/filter_on_photo_mat_switcher.h"
#include "engine/core/asset.h"
#include "engine/core/per_run.h"
#include "engine/gfx/graphics.h"
#include "engine/gfx/material.h"
#include "engine/gfx/render_texture.h"
#include "engine/gfx/texture2d.h"

namespace CameraFilters {
namespace {
constexpr int kSize = 96;

engine::PerRun<std::map<std::string, engine::Ref<engine::Texture2D>>> drawn;

float Mix(float a, float b, float t) { return a + (b - a) * t; }

// A face-like disc in warm light over a sky that runs from blue at the top to orange at the bottom,
// so that colour, brightness and corner filters all show.
engine::Texture2D& SampleScene() {
    auto& scene = engine::AssetStore::Create<engine::Texture2D>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float t = static_cast<float>(y) / (kSize - 1);  // 0 at the bottom
            // Row 0 gives (0.95, 0.55, 0.25) and row 95 gives (0.25, 0.55, 0.95); green stays
            // level.
            engine::Color c{Mix(0.95f, 0.25f, t), Mix(0.55f, 0.55f, t), Mix(0.25f, 0.95f, t), 1};
            const float dx = (x - kSize * 0.5f) / kSize, dy = (y - kSize * 0.45f) / kSize;
            const float d = std::sqrt(dx * dx + dy * dy);
            // The disc is centred at (48, 43.2) with a radius of about 26 pixels, 0.27 of 96. It
            // dims from full brightness at the centre to about 0.84 at the rim.
            if (d < 0.27f) c = engine::Color{0.96f, 0.76f, 0.62f, 1} * (1.0f - 0.6f * d);
            c.a = 1;
            scene.SetPixel(x, y, c);
        }
    scene.Apply();
    return scene;
}

// The material the filter draws a photo with: the photo's own when it has one.
engine::Material* LookOf(engine::GameObject& filter) {
    auto* controller = filter.GetComponent<FilterController>();
    engine::Material* look = controller ? controller->filerMat.get() : nullptr;
    if (auto* photo = filter.GetComponent<FIlterOnPhotoMatSwitcher>(); photo && photo->targetMat) look = photo->targetMat.get();
    // The palette is written into the material here because the preview draws without waiting for
    // the template's components to start; the palette shader passes the picture unchanged until it
    // has four entries.
    if (look && filter.GetComponent<FilterGameBoyParams>()) look->SetVectorArray("_Palette", FilterGameBoyParams::kPalette);
    return look;
}
}  // namespace

engine::Texture2D* DrawnPreview(const std::string& uniqueName) {
    auto& cache = drawn.get();
    // An entry whose texture reference has become empty counts as missing and is drawn again.
    if (auto it = cache.find(uniqueName); it != cache.end() && it->second) return it->second.get();
    auto* filters = engine::GameObject::FindObjectOfType<CameraFiltersController>(true);
    if (!filters) return nullptr;
    auto found = filters->filterTemplates.find(uniqueName);
    engine::Material* look = found != filters->filterTemplates.end() && found->second ? LookOf(*found->second) : nullptr;
    // A failure is not cached, so a later call tries again. These exits come before the sample
    // scene is created and leave nothing to destroy.
    if (!look) return nullptr;
    engine::RenderTexture* target = engine::RenderTexture::GetTemporary(kSize, kSize);
    if (!target) return nullptr;
    auto& scene = SampleScene();
    engine::Graphics::Blit(scene, *target, look);
    // The pixels must be copied out before the release, since a temporary target can be handed out
    // again.
    engine::Texture2D& preview = engine::Graphics::ToTexture2D(*target);
    engine::RenderTexture::ReleaseTemporary(target);
    engine::Object::Destroy(&scene);
    preview.SetName("FilterPreview-" + uniqueName);
    cache[uniqueName] = &preview;
    return &preview;
}

}  // namespace CameraFilters
