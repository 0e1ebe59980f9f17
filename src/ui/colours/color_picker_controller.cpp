/*
 * Runs a colour picker: a row of samples to tap, pop-up palettes that change a sample after a long
 * press, and a panel of colour wheels or bars with material sliders. Start builds the row and the
 * palettes from prefabs, and a tap ends in SelectColor or SelectTexture, which mark the row and
 * raise the picked event. A sample's id is its index in `samples`, so taps, marks and palette
 * edits rely on the two staying in step. Initialize replaces the adjustable samplers, whose
 * colours go out together when they are applied or the panel is hidden.
 */
#include "ui/colours/color_picker_controller.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/gui/grid_layout_group.h"
#include "engine/gui/layout_rebuilder.h"
#include "ui/input/global_events.h"
#include "ui/colours/color_bar.h"

namespace Velmorant::UI {
namespace {

// Picks the current sample as a tap would, so listeners get a starting colour. The index is read
// after both waits, so a sample chosen in the meantime is the one picked; an id outside the row
// picks nothing.
engine::Routine TapAfterTwoFrames(ColorPickerController* picker) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    const int id = picker->currentSample;
    if (id >= 0 && id < static_cast<int>(picker->samples.size()) && picker->samples[id])
        picker->SelectColor(id, picker->samples[id]->GetColor());
}

// Null without a prefab, and the component lookup can also come back empty, so callers test the
// result before using it. The copy is switched on here because a prefab may be kept inactive.
template <class T>
T* Spawn(const engine::Ref<engine::GameObject>& prefab, engine::Transform* parent) {
    if (!prefab) return nullptr;
    auto& go = engine::GameObject::Instantiate(*prefab, parent);
    go.SetActive(true);
    return go.GetComponent<T>();
}

}  // namespace

void ColorPickerController::Remap(const engine::CloneMap& map) {
    map.Remap(container);
    map.Remap(alphaPicker);
    map.Remap(alphaPickerPreviewGradient);
    map.Remap(wheelContainer);
    map.Remap(csContainer);
    map.Remap(triangle);
    map.Remap(alphaSlider);
    map.Remap(alphaHandler);
    map.Remap(tContainer);
    map.Remap(textureTriangle);
    map.Remap(colorWheelPanel);
    map.Remap(colorWheelApplyButton);
    map.Remap(colorSetter);
    map.Remap(textureSetter);
}

void ColorPickerController::Start() {
    colorSamplesAdjustable.clear();
    SpawnColors();
    engine::Transform* cs = csContainer ? &csContainer->gameObject().transform() : nullptr;
    for (size_t i = 0; i < colorSetterColors.size(); ++i) {
        if (auto* entry = Spawn<ColorSetterSample>(colorSetterItemPref, cs)) {
            entry->InitSample(static_cast<int>(i), colorSetterColors[i],
                              [this](int id, engine::Color c) { SelectPaletteColor(id, c); });
            setterPalete.emplace_back(entry);
        }
    }
    if (showTexturePicker) {
        engine::Transform* t = tContainer ? &tContainer->gameObject().transform() : nullptr;
        for (size_t i = 0; i < defaultTextures.size(); ++i) {
            if (auto* entry = Spawn<TextureSetterSample>(textureSetterItemPref, t)) {
                entry->InitSample(static_cast<int>(i), defaultTextures[i].get(),
                                  [this](int id, engine::Texture* tex) { SelectPaletteTexture(id, tex); });
                textureSetterPalete.emplace_back(entry);
            }
        }
    }
    // The slider is read when the callback runs, not when it is set up; without a slider the alpha
    // is reported as 1.
    if (usesAlpha && alphaHandler)
        alphaHandler->InitHandler(nullptr, [this] { OnAlphaChanged.Raise(alphaSlider ? alphaSlider->value() : 1); });
    StartRoutine(TapAfterTwoFrames(this));
    if (colorWheelApplyButton) colorWheelApplyButton->onClick.Add(this, &ColorPickerController::ApplyColorWheelColor);
}

// A palette may still be open at this point, and its subscription to the global event would then
// go on calling a destroyed picker.
void ColorPickerController::OnDestroy() {
    if (listening_)
        if (auto* events = GlobalEvents::Instance())
            events->FingerMoveStarted.Remove(this, &ColorPickerController::FingerMoveStarted);
    listening_ = false;
}

void ColorPickerController::SpawnColors() {
    SpawnColors(false, showTexturePicker, showColorWheel, false, defaultColors, engine::Color::white);
}

// Builds the row afresh, with the special items ahead of the colours. Each item that spawns takes
// a slot in `samples`, so the colours' ids are shifted by what precedes them: with the wheel and
// the texture shown but no back or reset item, colors[0] has id 2, though its object is named
// "Sample-0".
void ColorPickerController::SpawnColors(bool showBackButton, bool ShowTextures, bool ShowColorWheel,
                                        bool ShowColorReset, const std::vector<engine::Color>& colors,
                                        engine::Color resetColor) {
    for (auto& go : rowObjects_)
        if (go) engine::Object::Destroy(go.get());
    rowObjects_.clear();
    samples.clear();
    engine::Transform* parent = container ? &container->gameObject().transform() : nullptr;
    auto add = [&](const engine::Ref<engine::GameObject>& prefab, std::string name) -> ColorSample* {
        auto* item = Spawn<ColorSample>(prefab, parent);
        if (!item) return nullptr;
        item->gameObject().SetName(std::move(name));
        rowObjects_.emplace_back(&item->gameObject());
        samples.emplace_back(item);
        return item;
    };
    auto tap = [this](int id, engine::Color c) { SelectColor(id, c); };
    auto longPress = [this](int id, int type) { LongPress(id, type); };
    if (showBackButton)
        if (auto* item = add(backButtonPref, "Back")) item->InitAsBackButton([this] { HideColorPanel(); });
    if (ShowColorWheel)
        if (auto* item = add(colorWheelItemPref, "Wheel")) item->InitAsWheel([this](engine::Color c) { ShowColorWheelPanel(c); });
    if (ShowTextures) {
        // A default id outside the list gives the item a null texture instead of an index past the
        // end.
        engine::Texture* texture = defaultTextureID >= 0 && defaultTextureID < static_cast<int>(defaultTextures.size())
                                       ? defaultTextures[defaultTextureID].get()
                                       : nullptr;
        // Read before `add` appends, so the id equals the index the item is about to get. If the
        // spawn fails nothing is appended, and the next item takes the same id without leaving a
        // gap.
        const int k = static_cast<int>(samples.size());
        if (auto* item = add(colorSamplePref, "Texture"))
            item->InitSample(k, texture, [this](int id, engine::Texture* t) { SelectTexture(id, t); }, longPress);
    }
    if (ShowColorReset) {
        const int k = static_cast<int>(samples.size());
        if (auto* item = add(resetColorItemPref, "Reset")) item->InitResetSample(k, resetColor, tap);
    }
    for (size_t i = 0; i < colors.size(); ++i) {
        const int k = static_cast<int>(samples.size());
        if (auto* item = add(colorSamplePref, "Sample-" + std::to_string(i))) item->InitSample(k, colors[i], tap, longPress);
    }
    // The current index survives a rebuild, so the mark goes to whatever item now sits there, or
    // to none if the row became shorter. No picked event is raised here.
    if (auto* current = SampleAt(currentSample)) current->Activate(true);
}

// The bounds check for ids that arrive from callbacks or were remembered before a rebuild; -1 or
// an id past the end gives null.
ColorSample* ColorPickerController::SampleAt(int id) const {
    if (id < 0 || id >= static_cast<int>(samples.size())) return nullptr;
    return samples[id].get();
}

engine::RectTransform* ColorPickerController::rowItem(int id) const {
    auto* item = SampleAt(id);
    return item ? engine::AsRectTransform(item->transform()) : nullptr;
}

// Every item is set, not just the old and the new one, so at most one stays marked whatever the
// state before.
void ColorPickerController::MarkRow(int id) {
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i]) samples[i]->Activate(static_cast<int>(i) == id);
}

// The index and the marks are updated before the event is raised, so a listener that calls
// GetCurrentColor from it already gets the new sample. An id that has no sample changes nothing
// and leaves an open palette open.
void ColorPickerController::SelectColor(int id, engine::Color color) {
    if (!SampleAt(id)) return;
    ClosePalettes();
    currentSample = id;
    MarkRow(id);
    if (alphaPickerPreviewGradient) {
        alphaPickerPreviewGradient->color1 = color;
        alphaPickerPreviewGradient->SetEnabled(false);  // off and on again redraws
        alphaPickerPreviewGradient->SetEnabled(true);
    }
    // The preview gradient above got the sample's own alpha; the event and the bar get the
    // slider's. A sample of (1, 0, 0, 1) with the slider at 0.4 goes out as (1, 0, 0, 0.4).
    if (usesAlpha && alphaSlider) color.a = alphaSlider->value();
    OnColorPicked.Raise({color});
    // Only the first adjustable sampler follows a tapped sample, and the cast leaves it alone if
    // it is not a bar.
    if (useBars && !colorSamplesAdjustable.empty())
        if (auto* bar = dynamic_cast<ColorBar*>(colorSamplesAdjustable.front().get())) bar->SetColor(color);
}

void ColorPickerController::SelectTexture(int id, engine::Texture* texture) {
    if (!SampleAt(id)) return;
    ClosePalettes();
    currentSample = id;
    MarkRow(id);
    OnTexturePicked.Raise(texture);
}

// The palette entry's own id is ignored: the target is the sample that LongPress remembered. The
// colour is stored in that sample and then selected like a tap, which also closes the palette.
void ColorPickerController::SelectPaletteColor(int, engine::Color color) {
    auto* item = SampleAt(currentModifiedSample);
    if (!item) return;
    item->SetColor(color);
    SelectColor(currentModifiedSample, item->GetColor());
}

void ColorPickerController::SelectPaletteTexture(int, engine::Texture* texture) {
    auto* item = SampleAt(currentModifiedSample);
    if (!item) return;
    item->SetTexture(texture);
    SelectTexture(0, item->GetTexture());
}

// Type 0 opens the colour palette and type 1 the texture palette. Any other type returns before
// `currentModifiedSample` is written, so the earlier target stays.
void ColorPickerController::LongPress(int id, int type) {
    auto* item = rowItem(id);
    if (!item) return;
    engine::RectTransform* pointer = nullptr;
    if (type == 1) {
        OpenPalette(textureSetter.get(), colorSetter.get());
        pointer = textureTriangle.get();
    } else if (type == 0) {
        OpenPalette(colorSetter.get(), textureSetter.get());
        pointer = triangle.get();
    } else {
        return;
    }
    if (pointer) {
        // Only x follows the item, so the pointer slides along its own line: a pointer at (10, 50,
        // 0) and an item at (120, 80, 0) give (120, 50, 0).
        engine::Vector3 p = pointer->position();
        p.x = item->position().x;
        pointer->SetPosition(p);
    }
    currentModifiedSample = id;
}

// Shuts the other palette first, so the two are not shown together. `listening_` prevents a second
// subscription when one palette replaces the other without a close between them; without a
// GlobalEvents instance it stays false, and the next opening tries again.
void ColorPickerController::OpenPalette(engine::GameObject* palette, engine::GameObject* other) {
    if (other && other->activeSelf()) other->SetActive(false);
    if (palette) palette->SetActive(true);
    if (!listening_)
        if (auto* events = GlobalEvents::Instance()) {
            events->FingerMoveStarted.Add(this, &ColorPickerController::FingerMoveStarted);
            listening_ = true;
        }
}

// May be called with nothing open. The flag is cleared even when the GlobalEvents instance is
// gone, as there is then nothing left to unsubscribe from.
void ColorPickerController::ClosePalettes() {
    if (colorSetter && colorSetter->activeSelf()) colorSetter->SetActive(false);
    if (textureSetter && textureSetter->activeSelf()) textureSetter->SetActive(false);
    if (listening_)
        if (auto* events = GlobalEvents::Instance())
            events->FingerMoveStarted.Remove(this, &ColorPickerController::FingerMoveStarted);
    listening_ = false;
}

bool ColorPickerController::paletteOpen() const {
    return (colorSetter && colorSetter->activeSelf()) || (textureSetter && textureSetter->activeSelf());
}

// Closes the palettes when a finger moves outside the swatch container; without a container, any
// move closes them. Corner 0 gives the lower bounds and corner 2 the upper ones, edges included:
// with corners (100, 200) and (300, 260), a finger at (300, 230) keeps the palette and one at
// (301, 230) closes it.
void ColorPickerController::FingerMoveStarted(engine::Vector2 position) {
    if (csContainer) {
        std::array<engine::Vector3, 4> c;
        csContainer->GetWorldCorners(c);
        if (position.x >= c[0].x && position.x <= c[2].x && position.y >= c[0].y && position.y <= c[2].y) return;
    }
    ClosePalettes();
}

void ColorPickerController::Initialize(const std::vector<engine::Color>& dColors, int colorWheelsCount,
                                       const Avatars::MakeupLayerParameters* layerParameters,
                                       std::function<void(float)> onMetallicChanged,
                                       std::function<void(float)> onEmissionChanged,
                                       std::function<void(float)> onAlphaChanged) {
    // ApplyColorWheelColor does nothing from here until the wheel panel is shown again.
    activated = false;
    for (auto& sampler : colorSamplesAdjustable) {
        if (!sampler) continue;
        sampler->Clear();
        engine::Object::Destroy(&sampler->gameObject());
    }
    for (auto& slider : sliders)
        if (slider) engine::Object::Destroy(&slider->gameObject());
    colorSamplesAdjustable.clear();
    sliders.clear();
    // Capped at four, the longest set of names. Zero or less still makes one sampler, through
    // `made` below.
    const int count = std::min(colorWheelsCount, 4);
    if (!useBars && wheelContainer)
        if (auto* grid = wheelContainer->gameObject().GetComponent<engine::GridLayoutGroup>())
            grid->SetEnabled(count > 1);

    Avatars::MakeupLayerParameters params;
    if (layerParameters) {
        params = *layerParameters;
    } else if (onMetallicChanged || onEmissionChanged || onAlphaChanged) {
        engine::Log::Warning("ColorPickerController: no layer parameters; alpha 1, gloss 0, emission 0");
    }
    engine::Transform* parent = wheelContainer ? &wheelContainer->gameObject().transform() : nullptr;
    // Each slider's object is named for what it sets.
    auto addSlider = [&](const char* object, const char* name, const char* second, float value,
                         std::function<void(float)> action, bool reverse) {
        // A caller leaves a slider out by passing no callback for it.
        if (!action) return;
        if (auto* slider = Spawn<Avatars::UI::BSSlider>(sliderPrefab, parent)) {
            slider->gameObject().SetName(object);
            slider->InitSliderMaterial(name, second, value, std::move(action), reverse);
            sliders.emplace_back(slider);
        }
    };
    // The slider runs against alpha: a layer alpha of 0.8 is passed in as 0.2, and the reversed
    // action reports 1 - 0.2, which is 0.8 again.
    addSlider("Blend", "Blend", "", 1 - params.alpha, std::move(onAlphaChanged), true);
    addSlider("Gloss", "Matte", "Gloss", params.gloss, std::move(onMetallicChanged), false);
    addSlider("Glow", "Glow", "", params.emission, std::move(onEmissionChanged), false);

    const auto& names = count <= 1 ? singleColorNames
                        : count == 2 ? doubleColorNames
                        : count == 3 ? threeColorNames
                                     : fourColorNames;
    const int made = std::max(count, 1);
    if (static_cast<int>(dColors.size()) < made)
        engine::Log::Warning("ColorPickerController: " + std::to_string(dColors.size()) + " colours for " +
                             std::to_string(made) + " samplers; the rest are white");
    for (int id = 0; id < made; ++id) {
        auto* sampler = Spawn<ColorSamplerBase>(useBars ? colorBarPrefab : colorWheelPrefab, parent);
        if (!sampler) continue;
        const engine::Color c = id < static_cast<int>(dColors.size()) ? dColors[id] : engine::Color::white;
        // The id is the position asked for, so it still matches the colour and the name if an
        // earlier sampler failed to spawn. Three samplers given two colours get white for the
        // third, and an id past the names gets an empty title.
        sampler->Init(count < 2, this, c, id, id < static_cast<int>(names.size()) ? names[id] : "");
        colorSamplesAdjustable.emplace_back(sampler);
    }
}

// One entry for each sampler, in list order. A sampler that is gone gives an empty entry instead
// of being dropped, so the others keep their positions.
std::vector<std::optional<engine::Color>> ColorPickerController::SamplerColors() {
    std::vector<std::optional<engine::Color>> colors;
    for (auto& sampler : colorSamplesAdjustable) colors.push_back(sampler ? sampler->GetColor() : std::nullopt);
    return colors;
}

// The row is laid out at once, so its items can be touched where they show in the same frame.
void ColorPickerController::ShowColorPanel(bool withAlpha, bool withTexture) {
    if (container) container->gameObject().SetActive(true);
    if (alphaPicker) alphaPicker->SetActive(withAlpha);
    if (auto* first = SampleAt(0)) first->gameObject().SetActive(withTexture);
    if (container) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
}

void ColorPickerController::ShowColorPanel() {
    if (container) container->gameObject().SetActive(true);
    // The bars' area shows only with something in it (a panel shared by callers with and without).
    if (useBars && !(sliders.empty() && colorSamplesAdjustable.empty())) ShowColorWheelPanel();
    if (container) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
}

// False, with no event, when the panel is already hidden, so a second call does not report the
// colours twice. The event comes last, once the palettes and the wheel panel are closed; true
// means the panel was hidden, even if `dontNotify` kept the event back.
bool ColorPickerController::HideColorPanel(bool dontNotify) {
    if (!container || !container->gameObject().activeSelf()) return false;
    container->gameObject().SetActive(false);
    if (alphaPicker) alphaPicker->SetActive(false);
    ClosePalettes();
    HideColorWheelPanel();
    if (!colorSamplesAdjustable.empty() && !dontNotify) OnColorPicked.Raise(SamplerColors());
    return true;
}

void ColorPickerController::ToggleColorPanel() {
    // Judged by the whole hierarchy: a container that is on under an inactive parent counts as
    // hidden and takes the show branch.
    if (container && container->gameObject().activeInHierarchy())
        HideColorPanel(false);
    else
        ShowColorPanel();
}

void ColorPickerController::HideAlphaPicker() {
    if (alphaPicker) alphaPicker->SetActive(false);
}

// Index 0 gives clear, whatever item sits there. Any other index gives the sample's colour with
// the slider's alpha in place of its own, so (0.2, 0.4, 0.6, 1) at 0.5 gives (0.2, 0.4, 0.6, 0.5);
// an index without a sample gives white with that alpha.
engine::Color ColorPickerController::GetCurrentColor() const {
    const float alpha = alphaSlider ? alphaSlider->value() : 1;
    if (currentSample == 0) return engine::Color::clear;
    if (samples.empty()) return engine::Color(1, 1, 1, alpha);
    auto* item = SampleAt(currentSample);
    if (!item) return engine::Color(1, 1, 1, alpha);
    engine::Color c = item->GetColor();
    c.a = alpha;
    return c;
}

// The colour argument is not used. The flag set here is what lets ApplyColorWheelColor act; hiding
// the wheel panel leaves it set, and Initialize clears it.
void ColorPickerController::ShowColorWheelPanel(engine::Color) {
    activated = true;
    if (colorWheelPanel) colorWheelPanel->SetActive(true);
}

void ColorPickerController::HideColorWheelPanel() {
    if (colorWheelPanel) colorWheelPanel->SetActive(false);
}

void ColorPickerController::ApplyColorWheelColor() {
    if (!activated) return;
    // The same event as for a tapped sample, but a tap sends a list of one colour and this sends
    // one entry per sampler, so listeners must go by the list's length and expect empty entries.
    OnColorPicked.Raise(SamplerColors());
    HideColorWheelPanel();
}

}  // namespace Velmorant::UI
