// "headdeform": the head deformation tools (`ostrel --debug-panels`, "HeadTools"). The base head rig
// with the "newAlien2" set under the general-deformer slider, the older offsets record under the
// "Deformer" slider, its face shapes as tweak rows, the AR face coefficient groups, and "Back" to the
// camera scene.

#include "app/scenes/scenes.h"
#include "app/scenes/scroll_column.h"
#include "app/scenes/ui_build.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/data/paths.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/light.h"
#include "engine/gui/canvas.h"
#include "engine/gui/content_size_fitter.h"
#include "engine/gui/event_system.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/mask.h"
#include "engine/gui/scroll_rect.h"
#include "engine/gui/slider.h"
#include "platform/ar/ar_face_coefficients.h"
#include "shell/startup/custom_input_module.h"
#include "tools/authoring/head_rig_loader.h"
#include "tools/authoring/tool_bs_tweeker.h"
#include "tools/authoring/tool_bs_tweeks_spawner.h"
#include "tools/authoring/tool_face_bs_controller_slider.h"
#include "tools/authoring/tool_new_bs_tweek.h"

namespace app::scenes {
namespace {
using namespace ui;

// A tweak row: the shape's name over its slider, the value at the right. Hidden: it is a template.
engine::GameObject& RowTemplate(engine::GameObject& parent) {
    auto& row = Place(Ui("Row", parent), 0.5f, 0.5f, 470, 96);
    style::Background(row, style::Palette::kPanel, 8);
    auto& tweeker = row.AddComponent<TOOL_BSTweeker>();
    auto& name = Span(Ui("Name", row), {0.03f, 0.5f}, {0.75f, 1});
    tweeker.bsNameText = &style::AddText(name, "Text", "", style::Size::kCaption, engine::TextAnchor::MiddleLeft);
    auto& value = Span(Ui("Value", row), {0.75f, 0}, {0.97f, 1});
    tweeker.sliderValueText = &style::AddText(value, "Text", "", style::Size::kCaption, engine::TextAnchor::MiddleRight);
    auto& track = Span(Ui("Slider", row), {0.03f, 0.08f}, {0.75f, 0.45f});
    style::Background(track, style::Palette::kControl, 6);
    auto& slider = track.AddComponent<engine::Slider>();
    slider.SetMaxValue(100);
    tweeker.vSlider = &slider;
    row.SetActive(false);
    return row;
}

}  // namespace

void BuildHeadDeformScene(engine::Scene&) {
    auto& cameraGo = engine::GameObject::Create("HeadCamera");
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    camera.backgroundColor = style::Palette::kScreen;
    camera.fieldOfView = 30;
    camera.nearClipPlane = 0.01f;
    // The rig's face looks along +Z: the camera stands in front of it, looking back.
    cameraGo.transform().SetPosition({0, 0, 1.6f});
    cameraGo.transform().LookAt({0, 0, 0}, {0, 1, 0});
    engine::GameObject::Create("Light").AddComponent<engine::Light>().transform().SetRotation(
        cameraGo.transform().rotation());

    auto& canvasGo = engine::CreateUIObject("HeadToolsCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.insideSafeArea = true;
    auto& deformerGo = Place(Ui("GeneralDeformer", canvasGo), 0.245f, 0.1f, 470, 90);
    style::Background(deformerGo, style::Palette::kControl, 12);
    style::AddText(deformerGo, "Label", "newAlien2", style::Size::kCaption, engine::TextAnchor::MiddleCenter);
    auto& deformerSlider = deformerGo.AddComponent<engine::Slider>();
    deformerSlider.SetMaxValue(100);
    auto& deformer = deformerGo.AddComponent<TOOL_FaceBSControllerSlider>();
    deformer.BSSlider = &deformerSlider;

    auto& rows = ScrollColumn("Rows", canvasGo, {0.02f, 0.18f}, {0.47f, 0.84f});
    auto& rowsTool = rows.AddComponent<TOOL_NewBSTweek>();
    rowsTool.rowTemplate = &RowTemplate(canvasGo);
    rowsTool.container = &rows.transform();

    auto& tweaksGo = Area("Tweaks", canvasGo, {0.5f, 0.18f}, {1, 0.95f});
    auto& tweaks = tweaksGo.AddComponent<TOOL__BSTweeksSpawner>();
    tweaks.FaceMode = &MakeButton("FaceMode", tweaksGo, "face", 0.25f, 0.93f, 230, 90);
    tweaks.MouthMode = &MakeButton("MouthMode", tweaksGo, "mouth", 0.75f, 0.93f, 230, 90);
    tweaks.EyesMode = &MakeButton("EyesMode", tweaksGo, "eyes", 0.25f, 0.86f, 230, 90);
    tweaks.ShowTweeksBtn = &MakeButton("ShowTweeksBtn", tweaksGo, "tweaks", 0.75f, 0.86f, 230, 90);
    auto& holder = Area("TweaksHolder", tweaksGo, {0.04f, 0}, {0.96f, 0.81f});
    tweaks.TweaksHolder = &holder;
    tweaks.container = &ScrollColumn("Coefficients", holder, {0, 0}, {1, 1}).transform();
    tweaks.rowTemplate = &RowTemplate(canvasGo);

    auto& back = MakeButton("Back", canvasGo, "back", 0.16f, 0.93f, 240, 100);
    back.onClick.Add([] { engine::SceneManager::LoadScene(1); });

    // The older offsets record on the face, from the persistent data folder; on once the rig is in.
    auto& offsetsGo = Place(Ui("Deformer", canvasGo), 0.245f, 0.04f, 470, 90);
    offsetsGo.SetActive(false);
    style::Background(offsetsGo, style::Palette::kControl, 12);
    style::AddText(offsetsGo, "Label", "offsets", style::Size::kCaption, engine::TextAnchor::MiddleCenter);
    auto& offsetsSlider = offsetsGo.AddComponent<engine::Slider>();
    offsetsSlider.SetMaxValue(100);
    auto& offsets = offsetsGo.AddComponent<Deformer>();
    offsets.deformerName = "newAlien2";
    offsets.dataFolder = engine::Paths::persistentDataPath();
    offsets.IntencitySlider = &offsetsSlider;

    auto& rig = engine::GameObject::Create("HeadRig").AddComponent<HeadRigLoader>();
    rig.rigPath = engine::Paths::streamingAssetsPath() / "heads" / "deform_base.glb";
    rig.deformer = &offsets;

    // The AR face's coefficients; the tweak groups list them once they start.
    auto& coefficients = engine::GameObject::Create("ARFaceCoefficients").AddComponent<platform::ar::ARFaceCoefficients>();
    coefficients.started.Add(&tweaks, &TOOL__BSTweeksSpawner::Initialize);

    auto& input = engine::GameObject::Create("EventSystem");
    input.AddComponent<engine::EventSystem>();
    input.AddComponent<CustomInputModule>();
}

}  // namespace app::scenes
