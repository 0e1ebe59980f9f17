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

// Everything stays clear of the camera screen's carousel band (its hint bar, the carousel and the
// mode row: 0.19 to 0.50 of the screen's height), its top row and the ratio row (0.22 to 0.77 of the
// width at 0.78 to 0.82 of the height).
constexpr float kAboveCarousel = 0.51f;

// A slider with its name written on its track.
engine::Slider& DebugSlider(const char* name, engine::GameObject& parent, float x, float y, float max,
                            float width = 210, float height = 56) {
    auto& go = Place(Ui(name, parent), x, y, width, height);
    style::Background(go, style::Palette::kPanel, 8);
    style::AddText(go, "Label", name, style::Size::kCaption, engine::TextAnchor::MiddleCenter);
    auto& slider = go.AddComponent<engine::Slider>();
    slider.SetMaxValue(max);
    return slider;
}

// A button of a panel column; its caption (a configuration or device name once used) in the small
// size, on two lines when it needs them.
engine::Button& ToolButton(const char* name, engine::GameObject& column, const char* caption, float x, float y,
                           float width = 250, float height = 84) {
    engine::Button& button = MakeButton(name, column, caption, x, y, width, height);
    if (engine::Text* label = style::ControlLabel(button.gameObject()))
        label->SetFontSize(style::TextPixels(style::Size::kCaption));
    return button;
}
}  // namespace

// The controls in a column along the right edge, between the upload button and the carousel band;
// "head tools" in the top row.
void BuildTools(engine::GameObject& canvas, DebugPanels& panels) {
    auto& tools = Area("Tools", canvas, {0.77f, kAboveCarousel}, {1, 0.82f});
    // Rows from the top: five two-line buttons, the compression slider, the three eye sliders.
    const float heights[] = {84, 84, 56, 84, 84, 56, 56, 56};
    float rows[8];
    const float tall = (0.82f - kAboveCarousel) * 1920, gap = 4;
    for (float top = 0; int i : {0, 1, 2, 3, 4, 5, 6, 7}) {
        rows[i] = 1 - (top + heights[i] / 2) / tall;
        top += heights[i] + gap;
    }
    auto& anchoringGo = ToolButton("AnchoringSwitch", tools, "anchors", 0.5f, rows[0], 230).gameObject();
    auto& anchoring = anchoringGo.AddComponent<DEBUG_AnchoringTypeSwitch>();
    anchoring.switchButton = anchoringGo.GetComponent<engine::Button>();
    anchoring.label = style::ControlLabel(anchoringGo);
    auto& micGo = ToolButton("Microphone", tools, "microphone", 0.5f, rows[1], 230).gameObject();
    micGo.SetActive(false);
    auto& mic = micGo.AddComponent<DEBUG_Microphone>();
    mic.swButton = micGo.GetComponent<engine::Button>();
    mic.bText = style::ControlLabel(micGo);
    micGo.SetActive(true);
    auto& compressionSlider = DebugSlider("Compression", tools, 0.5f, rows[2], 10, 230);
    compressionSlider.SetMinValue(1);
    compressionSlider.SetWholeNumbers(true);
    panels.compression = &compressionSlider.gameObject().AddComponent<compressionManager>();
    panels.compression->slider = &compressionSlider;
    auto& switchButton = ToolButton("SwitchARCamera", tools, "AR camera", 0.5f, rows[3], 230);
    panels.cameraSwitch = &switchButton.gameObject().AddComponent<TOOL_CameraSwitch>();
    switchButton.onClick.Add(panels.cameraSwitch, &TOOL_CameraSwitch::SwitchCamera);
    auto& trackerFileGo = ToolButton("TrackerFile", tools, "tracker file", 0.5f, rows[4], 230).gameObject();
    auto& trackerFile = trackerFileGo.AddComponent<cobfigSwitcher>();
    for (const auto& name : BundledConfigurations()) trackerFile.configs.push_back(std::filesystem::path(name).stem().string());
    trackerFile.switchButton = trackerFileGo.GetComponent<engine::Button>();
    trackerFile.debugText = style::ControlLabel(trackerFileGo);
    auto& eyesGo = Fill(Ui("EyesPosition", tools));
    eyesGo.SetActive(false);
    auto& eyes = eyesGo.AddComponent<DEBUG_ARkitEyesPosition>();
    eyes.xSlider = &DebugSlider("EyeX", eyesGo, 0.5f, rows[5], 100, 230);
    eyes.ySlider = &DebugSlider("EyeY", eyesGo, 0.5f, rows[6], 100, 230);
    eyes.zSlider = &DebugSlider("EyeZ", eyesGo, 0.5f, rows[7], 100, 230);
    for (auto* slider : {eyes.xSlider.get(), eyes.ySlider.get(), eyes.zSlider.get()}) slider->SetMinValue(-100);
    eyes.xVal = style::ControlLabel(eyes.xSlider->gameObject());
    eyes.yVal = style::ControlLabel(eyes.ySlider->gameObject());
    eyes.zVal = style::ControlLabel(eyes.zSlider->gameObject());
    eyesGo.SetActive(true);
    auto& headTools = MakeButton("HeadTools", canvas, "head tools", 0.6f, 0.95f, 250, 70);
    headTools.onClick.Add([] { engine::SceneManager::LoadScene("headdeform"); });
}

DebugPanels BuildDebugPanels() {
    auto& canvasGo = engine::CreateUIObject("DebugCanvas");
    auto& canvas = canvasGo.AddComponent<engine::Canvas>();
    canvas.insideSafeArea = true;
    canvas.sortingOrder = 30;
    // The left half between the carousel band and the top row, in two columns: the configuration
    // button across both above the ratio row, the texture, value and plane controls at the left edge,
    // the eye sliders and the action units beside them, below the ratio row.
    constexpr float kTop = 0.9f;
    auto& panel = Area("Switcher", canvasGo, {0, kAboveCarousel}, {0.5f, kTop});
    const float tall = (kTop - kAboveCarousel) * 1920;
    auto at = [&](float screenY) { return (screenY - kAboveCarousel) / (kTop - kAboveCarousel); };
    auto& switcher = panel.AddComponent<DEBUG_ConfigurationSwitcher>();
    switcher.configs = BundledConfigurations();
    switcher.textures = {TestTexture("Stripes", false), TestTexture("Checker", true)};
    auto& nextConfig = ToolButton("NextConfig", panel, "config", 0.5f, at(0.8515f), 500, 84);
    switcher.switchB = &nextConfig;
    switcher.buttonTitle = style::ControlLabel(nextConfig.gameObject());
    // The left column, from just below the ratio row's height down.
    float top = (kTop - 0.825f) * 1920;
    auto next = [&](float height) {
        const float y = 1 - (top + height / 2) / tall;
        top += height + 6;
        return y;
    };
    auto& nextTexture = ToolButton("NextTexture", panel, "texture", 0.225f, next(56), 210, 56);
    switcher.switchTextureB = &nextTexture;
    switcher.texButtonTitle = style::ControlLabel(nextTexture.gameObject());
    engine::Ref<engine::Slider>* values[] = {&switcher.val1, &switcher.val2, &switcher.val3, &switcher.val4,
                                             &switcher.val5};
    const char* valueNames[] = {"Val1", "Val2", "Val3", "Val4", "Val5"};
    for (int i = 0; i < 5; ++i) *values[i] = &DebugSlider(valueNames[i], panel, 0.225f, next(56), 100);
    switcher.planeStuckDistance = &DebugSlider("PlaneDistance", panel, 0.225f, next(56), 100);
    switcher.planeDistanceText = &Place(Ui("PlaneDistanceValue", panel), 0.225f, next(40), 210, 40).AddComponent<engine::Text>();
    switcher.planeDistanceText->SetFontSize(style::TextPixels(style::Size::kCaption));
    switcher.planeDistanceText->color = style::Palette::kText;
    switcher.planeDistanceText->raycastTarget = false;
    switcher.planeDistanceText->alignment = engine::TextAnchor::MiddleCenter;
    switcher.togglePlaneVisability = &MakeButton("PlaneToggle", panel, "planes", 0.225f, next(60), 210, 60);
    // The right column, below the ratio row.
    top = (kTop - 0.77f) * 1920;
    engine::Ref<engine::Slider>* eyes[] = {&switcher.eyebs1, &switcher.eyebs2, &switcher.eyebs3, &switcher.eyebs4};
    const char* eyeNames[] = {"Eye1", "Eye2", "Eye3", "Eye4"};
    for (int i = 0; i < 4; ++i) *eyes[i] = &DebugSlider(eyeNames[i], panel, 0.725f, next(56), 100);
    switcher.AUs = &Place(Ui("AUs", panel), 0.725f, next(80), 240, 80).AddComponent<engine::Text>();
    switcher.AUs->SetFontSize(style::TextPixels(style::Size::kCaption));
    switcher.AUs->color = style::Palette::kText;
    switcher.AUs->raycastTarget = false;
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
