#include "app/scenes/debug_objects.h"

#include "app/scenes/ui_build.h"
#include "engine/core/scene.h"
#include "engine/data/file_listing.h"
#include "engine/data/paths.h"
#include "engine/gui/canvas.h"
#include "engine/gui/slider.h"
#include "facetracking/tracker/tracker_basic.h"
#include "platform/ar/ar_camera_manager.h"
#include "platform/ar/ar_session.h"
#include "tools/authoring/tool_camera_switch.h"
#include "tools/debug/debug_configuration_switcher.h"
#include "tools/debug/debug_panels.h"
#include "tools/debug/debug_tracker_panels.h"

namespace app::scenes {

namespace {
using namespace ui;

// The tracker configurations the package brings, in name order.
std::vector<std::string> BundledConfigurations() {
    std::vector<std::string> names;
    for (const auto& file : engine::files::ListFiles(engine::Paths::streamingAssetsPath() / "Visage Tracker"))
        if (file.extension() == ".cfg") names.push_back(file.filename().string());
    return names;
}

engine::Texture* TestTexture(const char* name, bool checker) {
    constexpr int kSide = 256;
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(kSide, kSide);
    texture.SetName(name);
    const engine::Color a{0.95f, 0.2f, 0.6f, 1}, b{0.1f, 0.8f, 0.9f, 1};
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool first = checker ? ((x / 32 + y / 32) % 2 == 0) : ((x / 16) % 2 == 0);
            texture.SetPixel(x, y, first ? a : b);
        }
    texture.Apply();
    return &texture;
}

// A slider with its name written on its track.
engine::Slider& DebugSlider(const char* name, engine::GameObject& parent, float x, float y, float max) {
    auto& go = Place(Ui(name, parent), x, y, 240, 70);
    style::Background(go, style::Palette::kPanel, 8);
    style::AddText(go, "Label", name, style::Size::kCaption, engine::TextAnchor::MiddleCenter);
    auto& slider = go.AddComponent<engine::Slider>();
    slider.SetMaxValue(max);
    return slider;
}

// A button of a panel column; its caption (a configuration or device name once used) in the small
// size, so that it fits.
engine::Button& ToolButton(const char* name, engine::GameObject& column, const char* caption, float y) {
    engine::Button& button = MakeButton(name, column, caption, 0.5f, y, 250, 70);
    if (engine::Text* label = style::ControlLabel(button.gameObject()))
        label->SetFontSize(style::TextPixels(style::Size::kCaption));
    return button;
}
}  // namespace

// The controls in a column along the right edge, below the camera screen's upload button.
void BuildTools(engine::GameObject& canvas, DebugPanels& panels) {
    auto& tools = Area("Tools", canvas, {0.75f, 0.3f}, {1, 0.78f});
    auto row = [](int index) { return 0.95f - 0.1f * index; };
    auto& anchoringGo = ToolButton("AnchoringSwitch", tools, "anchors", row(0)).gameObject();
    auto& anchoring = anchoringGo.AddComponent<DEBUG_AnchoringTypeSwitch>();
    anchoring.switchButton = anchoringGo.GetComponent<engine::Button>();
    anchoring.label = style::ControlLabel(anchoringGo);
    auto& micGo = ToolButton("Microphone", tools, "microphone", row(1)).gameObject();
    micGo.SetActive(false);
    auto& mic = micGo.AddComponent<DEBUG_Microphone>();
    mic.swButton = micGo.GetComponent<engine::Button>();
    mic.bText = style::ControlLabel(micGo);
    micGo.SetActive(true);
    auto& compressionSlider = DebugSlider("Compression", tools, 0.5f, row(2), 10);
    compressionSlider.SetMinValue(1);
    compressionSlider.SetWholeNumbers(true);
    panels.compression = &compressionSlider.gameObject().AddComponent<compressionManager>();
    panels.compression->slider = &compressionSlider;
    auto& switchButton = ToolButton("SwitchARCamera", tools, "AR camera", row(3));
    panels.cameraSwitch = &switchButton.gameObject().AddComponent<TOOL_CameraSwitch>();
    switchButton.onClick.Add(panels.cameraSwitch, &TOOL_CameraSwitch::SwitchCamera);
    auto& trackerFileGo = ToolButton("TrackerFile", tools, "tracker file", row(4)).gameObject();
    auto& trackerFile = trackerFileGo.AddComponent<cobfigSwitcher>();
    for (const auto& name : BundledConfigurations()) trackerFile.configs.push_back(std::filesystem::path(name).stem().string());
    trackerFile.switchButton = trackerFileGo.GetComponent<engine::Button>();
    trackerFile.debugText = style::ControlLabel(trackerFileGo);
    auto& eyesGo = Area("EyesPosition", tools, {0, 0.2f}, {1, 0.5f});
    eyesGo.SetActive(false);
    auto& eyes = eyesGo.AddComponent<DEBUG_ARkitEyesPosition>();
    eyes.xSlider = &DebugSlider("EyeX", eyesGo, 0.5f, 0.83f, 100);
    eyes.ySlider = &DebugSlider("EyeY", eyesGo, 0.5f, 0.5f, 100);
    eyes.zSlider = &DebugSlider("EyeZ", eyesGo, 0.5f, 0.17f, 100);
    for (auto* slider : {eyes.xSlider.get(), eyes.ySlider.get(), eyes.zSlider.get()}) slider->SetMinValue(-100);
    eyes.xVal = style::ControlLabel(eyes.xSlider->gameObject());
    eyes.yVal = style::ControlLabel(eyes.ySlider->gameObject());
    eyes.zVal = style::ControlLabel(eyes.zSlider->gameObject());
    eyesGo.SetActive(true);
    auto& headTools = MakeButton("HeadTools", canvas, "head tools", 0.875f, 0.335f, 250, 70);
    headTools.onClick.Add([] { engine::SceneManager::LoadScene("headdeform"); });
}

DebugPanels BuildDebugPanels() {
    auto& canvasGo = engine::CreateUIObject("DebugCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.insideSafeArea = true;
    canvas.sortingOrder = 30;
    // A column along the left edge, between the camera screen's top row and its capture row.
    auto& panel = Area("Switcher", canvasGo, {0, 0.3f}, {0.25f, 0.86f});
    auto& switcher = panel.AddComponent<DEBUG_ConfigurationSwitcher>();
    switcher.configs = BundledConfigurations();
    switcher.textures = {TestTexture("Stripes", false), TestTexture("Checker", true)};
    auto& nextConfig = ToolButton("NextConfig", panel, "config", 0.96f);
    switcher.switchB = &nextConfig;
    switcher.buttonTitle = style::ControlLabel(nextConfig.gameObject());
    auto& nextTexture = ToolButton("NextTexture", panel, "texture", 0.89f);
    switcher.switchTextureB = &nextTexture;
    switcher.texButtonTitle = style::ControlLabel(nextTexture.gameObject());
    engine::Ref<engine::Slider>* values[] = {&switcher.val1, &switcher.val2, &switcher.val3, &switcher.val4,
                                             &switcher.val5};
    const char* valueNames[] = {"Val1", "Val2", "Val3", "Val4", "Val5"};
    for (int i = 0; i < 5; ++i) *values[i] = &DebugSlider(valueNames[i], panel, 0.5f, 0.82f - 0.065f * i, 100);
    engine::Ref<engine::Slider>* eyes[] = {&switcher.eyebs1, &switcher.eyebs2, &switcher.eyebs3, &switcher.eyebs4};
    const char* eyeNames[] = {"Eye1", "Eye2", "Eye3", "Eye4"};
    for (int i = 0; i < 4; ++i) *eyes[i] = &DebugSlider(eyeNames[i], panel, 0.5f, 0.495f - 0.065f * i, 100);
    switcher.planeStuckDistance = &DebugSlider("PlaneDistance", panel, 0.5f, 0.23f, 100);
    switcher.planeDistanceText = &Label("PlaneDistanceValue", panel, 0.5f, 0.175f, "", style::Size::kCaption);
    switcher.planeDistanceText->alignment = engine::TextAnchor::MiddleCenter;
    switcher.togglePlaneVisability = &MakeButton("PlaneToggle", panel, "planes", 0.5f, 0.11f, 250, 70);
    switcher.AUs = &Label("AUs", panel, 0.5f, 0.04f, "", style::Size::kCaption);
    switcher.AUs->alignment = engine::TextAnchor::MiddleCenter;
    DebugPanels panels;
    panels.switcher = &switcher;
    BuildTools(canvasGo, panels);
    return panels;
}

void WireDebugPanels(const DebugPanels& panels, const DebugPanelTargets& targets) {
    panels.switcher->tracker = targets.tracker;
    panels.compression->tr = targets.tracker;
    panels.cameraSwitch->cameraManager = targets.arCameraManager;
    panels.cameraSwitch->session = targets.arSession;
    if (targets.arCamera) targets.arCamera->gameObject().AddComponent<DEBUG_Raycaster>();
}

}  // namespace app::scenes
