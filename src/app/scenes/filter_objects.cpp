/*
 * Gives the last camera a renderer with a full-screen feature and builds the controller that works
 * with it. Camera and controller hold the same renderer data, and the feature carries the
 * controller's own name constant. The controller keeps the templates in a map under their filter
 * names, and each template brings its own material.
 */
#include "app/scenes/filter_objects.h"

#include "capture/filters/camera_filters_controller.h"
#include "capture/filters/filter_controller.h"
#include "capture/filters/filter_game_boy_params.h"
#include "capture/filters/filter_on_photo_mat_switcher.h"
#include "capture/filters/filter_property_animation.h"
#include "capture/filters/filter_shaders.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/material.h"
#include "engine/gfx/renderer_features.h"

using engine::GameObject;

namespace app::scenes {
namespace {
// A filter template, kept inactive, that draws the picture through the named shader.
GameObject& FilterTemplate(const char* name, const char* shader, GameObject& parent) {
    // Made inactive before the component is added, so the template does not start working as a
    // filter itself.
    auto& go = GameObject::Create(name, &parent.transform());
    go.SetActive(false);
    go.AddComponent<FilterController>().filerMat = &engine::AssetStore::Create<engine::Material>(shader);
    return go;
}
}  // namespace

void BuildFilterObjects(engine::Camera& last) {
    auto& renderer = engine::AssetStore::Create<engine::RendererData>();
    renderer.SetName("ForwardRenderer");
    // The feature starts off, so the picture stays unfiltered until it is switched on.
    renderer.AddFeature<engine::FullScreenBlitFeature>(CameraFiltersController::kFeatureName).SetActive(false);
    last.rendererData = &renderer;

    auto& go = GameObject::Create("CameraFiltersController");
    auto& filters = go.AddComponent<CameraFiltersController>();
    filters.rendererData = &renderer;
    auto& templates = GameObject::Create("FilterTemplates", &go.transform());
    filters.filterTemplates["Grayscale"] = &FilterTemplate("Grayscale", "Hidden/Grayscale", templates);

    // The palette and vignette materials below are created by shader name, so the shaders are
    // registered first.
    CameraFilters::RegisterFilterShaders();
    auto& gameBoy = FilterTemplate("GameBoy", CameraFilters::kPaletteShader, templates);
    gameBoy.AddComponent<FilterGameBoyParams>();
    filters.filterTemplates["GameBoy"] = &gameBoy;
    // The corners darken and brighten again once a second.
    auto& vignette = FilterTemplate("Vignette", CameraFilters::kVignetteShader, templates);
    auto& pulse = vignette.AddComponent<FilterPropertyAnimation>();
    pulse.AnimationProperty = "_Intensity";
    // Climbs from 0.2 at 0 s to 0.9 at 0.5 s, then the ping-pong wrap runs it back: 0.55 at 0.75
    // s, 0.2 at 1 s.
    pulse.aCurve = engine::AnimationCurve::Linear(0, 0.2f, 0.5f, 0.9f);
    pulse.aCurve.postWrapMode = engine::WrapMode::PingPong;
    // A photo takes the corners at their darkest, whatever the pulse shows at that moment.
    auto& still = engine::AssetStore::Create<engine::Material>(CameraFilters::kVignetteShader);
    still.SetName("VignettePhoto");
    still.SetFloat("_Intensity", 0.9f);
    vignette.AddComponent<FIlterOnPhotoMatSwitcher>().targetMat = &still;
    filters.filterTemplates["Vignette"] = &vignette;
}

}  // namespace app::scenes
