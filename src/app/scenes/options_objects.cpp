#include "app/scenes/options_objects.h"

#include <cmath>


#include "app/scenes/ui_build.h"

#include "capture/filters/fast_mobile_bloom.h"
#include "capture/options/glow_controllrer.h"
#include "capture/options/recording_toggles_controller.h"
#include "capture/options/screen_size_picker_controller.h"
#include "capture/options/swiped_options.h"
#include "ui/toggles/toggle_controller.h"
#include "ui/toggles/toggle_label_colors.h"
#include "engine/gui/scroll_snap.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "facetracking/tracker/tracker_basic.h"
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

void BuildGlow(GameObject& topBar, engine::Camera& camera) {
    auto& bloom = camera.gameObject().AddComponent<FastMobileBloom>();
    bloom._cam = &camera;
    bloom.fastBloomMaterial = &engine::AssetStore::Create<engine::Material>(FastMobileBloom::EnsureShader());
    auto& button = ui::IconButton("GlowButton", topBar, ui::Icon::Light, 0.1f, 0.5f, 120);
    auto& go = button.gameObject();
    auto& glow = go.AddComponent<glowControllrer>();
    glow.fmb = &bloom;
    // The icon shows the state: a filled sun while on, its outline while off.
    glow.bg = go.transform().Find("Icon")->gameObject().GetComponent<engine::Image>();
    const int iconPixels = static_cast<int>(std::lround(engine::AsRectTransform(glow.bg->transform())->rect().width));
    glow.Active = ui::style::IconSprite(ui::Icon::Glow, iconPixels);
    glow.Inactive = ui::style::IconSprite(ui::Icon::Light, iconPixels);
    engine::Ref<glowControllrer> ref = &glow;
    button.onClick.Add([ref] {
        if (ref) ref->toggleGlow();
    });
}
engine::RectTransform& Band(GameObject& go, float y, float pivotY) {
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin({0, y});
    rect.SetAnchorMax({1, y});
    rect.SetPivot({0.5f, pivotY});
    rect.SetSizeDelta({0, 0});
    rect.SetAnchoredPosition({0, 0});
    return rect;
}

// A control at (x, y) of the parent showing its label or icon over the camera's picture.
GameObject& Labelled(const char* name, GameObject& parent, const ui::Shows& shows, float x, float y, float width,
                     float height) {
    auto& go = Place(engine::CreateUIObject(name, &parent.transform()), x, y, width, height);
    ui::style::ControlLook(go, shows, ui::Tone::OnPicture);
    return go;
}

// The recording frame (the capture road's rectangle), centred across the screen's width, with a
// bar above and below it; the size button and its panel of aspects in a snapping list.
void BuildSizePicker(GameObject& panel, GameObject& topBar) {
    auto& go = ui::Fill(engine::CreateUIObject("ScreenSizePicker", &panel.transform()));
    go.SetActive(false);
    auto& picker = go.AddComponent<ScreenSizePickerController>();
    if (engine::Transform* frame = panel.transform().Find("CaptureFrame"))
        picker.recordingRect = &Band(frame->gameObject(), 0.5f, 0.5f);
    for (auto [name, y] : {std::pair{"VisualizerTop", 1.0f}, std::pair{"VisualizerBottom", 0.0f}}) {
        auto& bar = engine::CreateUIObject(name, &panel.transform());
        auto& image = bar.AddComponent<engine::Image>();
        image.color = engine::Color{0, 0, 0, 0.6f};
        image.raycastTarget = false;
        (y > 0.5f ? picker.visualizerTopPart : picker.visualizerBottomPart) = &Band(bar, y, y);
    }

    auto& sizes = Place(engine::CreateUIObject("SizePanel", &panel.transform()), 0.5f, 0.86f, 1080, 160);
    sizes.AddComponent<engine::Image>().color = ui::style::Palette::kControlOnPicture;
    picker.sizePickingPanel = &sizes;
    auto& list = ui::Fill(engine::CreateUIObject("List", &sizes.transform()));
    auto& snap = list.AddComponent<engine::ScrollSnap>();
    snap.pageSize = Units(125);
    picker.scrollSnap = &snap;
    // The fifth item is the one shown after start.
    const std::pair<const char*, ScreenSizeAspects> aspects[] = {{"Square", ScreenSizeAspects::Square},
                                                                 {"16x9", ScreenSizeAspects::s16x9},
                                                                 {"3x4", ScreenSizeAspects::s3x4},
                                                                 {"4x3", ScreenSizeAspects::s4x3},
                                                                 {"Original", ScreenSizeAspects::Original}};
    for (const auto& [name, aspect] : aspects) {
        auto& itemGo = Labelled(name, list, name, 0.5f, 0.5f, 120, 120);
        if (engine::Text* label = ui::style::ControlLabel(itemGo)) label->SetFontSize(ui::style::TextPixels(ui::style::Size::kMinText));
        auto& item = itemGo.AddComponent<SizePicikngItem>();
        item.aspect = aspect;
        item.button = &itemGo.AddComponent<engine::Button>();
        item.button->onClick.Add(&item, &SizePicikngItem::ButtonClickHandler);
        picker.items.emplace_back(&item);
    }
    go.SetActive(true);

    auto& sizeButton = Labelled("SizeButton", topBar, ui::Icon::Size, 0.25f, 0.5f, 120, 120);
    auto& top = topBar.AddComponent<TopButtonControlls>();
    top.screenSizePicerrC = &picker;
    top.ScreenSizePickButton = &sizeButton.AddComponent<engine::Button>();
    top.ScreenSizePickButton->onClick.Add(&top, &TopButtonControlls::ScreenSizeClickHandler);
}

// The swiped strip of ratios under the top bar: each option a labelled button, shown with the
// hint after a change and hidden once it has faded.
void BuildSwipedOptions(GameObject& panel) {
    auto& go = Place(engine::CreateUIObject("SwipedOptions", &panel.transform()), 0.5f, 0.8f, 600, 100);
    go.SetActive(false);
    auto& strip = go.AddComponent<SwipedOptions>();
    auto& hint = go.AddComponent<engine::Image>();
    hint.color = ui::style::Palette::kControlOnPicture;  // dark, so the white labels read on any picture
    hint.raycastTarget = false;
    strip.hintPanel = &hint;
    const std::pair<const char*, float> ratios[] = {{"1:1", 1.0f}, {"4:3", 4.0f / 3}, {"16:9", 16.0f / 9}};
    float x = 1.0f / 6;
    for (const auto& [name, ratio] : ratios) {
        auto& option = ui::MakeButton(name, go, name, x, 0.5f, 180, 90);
        AspectRatioOption record;
        record.optionButton = &option;
        record.text = option.gameObject().GetComponentInChildren<engine::Text>(true);
        record.aspectRatio = ratio;
        strip.aspectRatioOptions.push_back(record);
        x += 1.0f / 3;
    }
    go.SetActive(true);
}

// The toggle bar on the left: mirroring (front camera only), gyro and AR.
void BuildToggles(GameObject& panel, FaceTracker::TrackerBasic* tracker, GyroCamera* gyroCamera) {
    auto& go = ui::Fill(engine::CreateUIObject("RecordingToggles", &panel.transform()));
    go.SetActive(false);
    auto& toggles = go.AddComponent<RecordingTogglesController>();
    toggles.tracker = tracker;
    toggles.gyroCamera = gyroCamera;
    auto& bar = Place(engine::CreateUIObject("TogglesBar", &go.transform()), 0.08f, 0.7f, 140, 420);
    toggles.objectsParent = &bar;
    auto make = [&](const char* name, ui::Icon icon, float y, engine::Ref<GameObject>& obj,
                    engine::Ref<engine::Toggle>& toggle) {
        auto& t = Place(engine::CreateUIObject(name, &bar.transform()), 0.5f, y, 112, 112);
        obj = &t;
        toggle = &t.AddComponent<engine::Toggle>();
        auto& look = ui::style::MakeToggleLook(*toggle, icon);
        look.offColor = ui::style::Palette::kControlOnPicture;
        // A switch along the bottom of the button.
        auto& track = engine::CreateUIObject("Switch", &t.transform());
        auto& trackRect = *engine::AsRectTransform(track.transform());
        trackRect.SetAnchorMin({0.15f, 0.05f});
        trackRect.SetAnchorMax({0.85f, 0.3f});
        trackRect.SetOffsetMin({0, 0});
        trackRect.SetOffsetMax({0, 0});
        auto& trackImage = track.AddComponent<engine::Image>();
        trackImage.color = engine::Color{0.2f, 0.6f, 1, 1};
        trackImage.raycastTarget = false;
        // Within the track: the toggle's controller moves its anchors, the offsets stay 0.
        auto& knob = ui::Fill(engine::CreateUIObject("Knob", &track.transform()));
        auto& knobImage = knob.AddComponent<engine::Image>();
        knobImage.raycastTarget = false;
        auto& knobs = t.AddComponent<UI::ToggleController>();
        knobs.backgroundImg = &trackImage;
        knobs.checkmark = engine::AsRectTransform(knob.transform());
        // The icon toggles carry no caption for it to colour.
        t.AddComponent<ToggleTextColorController>();
    };
    make("Mirroring", ui::Icon::Mirror, 0.84f, toggles.mirroringObj, toggles.mirroringToggle);
    make("Gyro", ui::Icon::Rotate, 0.5f, toggles.gyroObj, toggles.gyroToggle);
    make("AR", ui::Icon::AR, 0.16f, toggles.arObj, toggles.arToggle);
    if (tracker) toggles.mirroringToggle->SetIsOnWithoutNotify(tracker->Data.isMirrored);
    go.SetActive(true);
}
}  // namespace

void BuildCaptureOptions(const OptionsSetup& setup) {
    auto& topBar = Place(engine::CreateUIObject("TopBar", &setup.panel->transform()), 0.5f, 0.95f, 1080, 140);
    if (setup.glowCamera) BuildGlow(topBar, *setup.glowCamera);
    BuildSwipedOptions(*setup.panel);
    BuildSizePicker(*setup.panel, topBar);
    BuildToggles(*setup.panel, setup.tracker, setup.gyroCamera);
}

}  // namespace app::scenes
