#include "app/scenes/scene_settings.h"
#include "app/scenes/scenes.h"
#include "app/scenes/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/data/prefs.h"
#include "engine/gfx/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/slider.h"
#include "shell/startup/ar_comp_check.h"
#include "shell/services/external_open_postprocess.h"
#include "tools/debug/avatar_package_loader.h"
#include "ui/popups/download_panel.h"

namespace app::scenes {
namespace {

// The avatars pack's loader over its download panel; it restarts the start scene once the pack is in.
void BuildAvatarPackageLoader(const std::string& packBase) {
    using namespace ui;
    auto& camera = engine::GameObject::Create("AvatarPackCamera").AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = style::Palette::kScreen;
    auto& canvasGo = engine::CreateUIObject("AvatarPackCanvas");
    canvasGo.AddComponent<engine::Canvas>().insideSafeArea = true;
    auto& panelGo = Panel("AvatarPackDownload", canvasGo);
    style::Background(panelGo, style::Palette::kScreen, 0);
    auto& panel = panelGo.AddComponent<Velmorant::UI::DownloadPanel>();
    style::AddText(Area("Title", panelGo, {0.1f, 0.55f}, {0.9f, 0.65f}), "Text", "Downloading the avatars",
                   style::Size::kBody);
    auto& bar = Place(Ui("Progress", panelGo), 0.5f, 0.5f, 800, 40);
    style::Background(bar, style::Palette::kControl, 10);
    panel.progresSlider = &bar.AddComponent<engine::Slider>();
    panel.progresSlider->SetInteractable(false);
    auto& loader = engine::GameObject::Create("AvatarPackageLoader").AddComponent<DEBUG_AvatarPackageLoader>();
    loader.packBase = packBase;
    loader.downloadPanel = &panel;
}

}  // namespace

void BuildStartScene(engine::Scene&) {
    const std::string& packBase = SceneSettings::Current().avatarPackBase;
    if (!packBase.empty()) BuildAvatarPackageLoader(packBase);
    // The camera scene waits until the avatars pack is in.
    if (packBase.empty() || engine::Prefs::HasKey(DEBUG_AvatarPackageLoader::PPAvatarsLoaded))
        engine::GameObject::Create("ARCompCheck").AddComponent<ARCompCheck>();
    // Lives for the run: the picker's selections open the editor once the camera scene is up.
    engine::GameObject::Create("ExternalOpenPostprocess").AddComponent<ExternalOpenPostprocess>();
}

}  // namespace app::scenes
