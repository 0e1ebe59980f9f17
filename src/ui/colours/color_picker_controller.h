/*
 * Declares the component that owns the panel's selection state and reports choices through four
 * events. Start builds the row and the palettes by itself, while samplers and material sliders
 * exist only after the owner calls Initialize. The prefab and container references should be set
 * before Start; a missing prefab simply yields no items of its kind.
 */
#pragma once
// The colour panel: a row of swatches with palettes opened by a long press, and an area of HSV bars
// or colour wheels with material sliders. The row items are named "Back", "Wheel", "Texture", "Reset"
// and "Sample-<i>" (the i-th colour). Ids outside the row are ignored; Initialize fills missing
// default colours with white and missing layer parameters with alpha 1, gloss 0, emission 0.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gfx/texture.h"
#include "engine/gui/gradient_effect.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "engine/math/color.h"
#include "ui/colours/bs_slider.h"
#include "ui/colours/color_sample.h"
#include "ui/colours/color_sampler_base.h"
#include "ui/colours/dragable_handler.h"
#include "ui/colours/makeup_layer_parameters.h"

namespace Velmorant::UI {

class ColorPickerController : public engine::Component {
public:
    engine::Ref<engine::RectTransform> container;
    engine::Ref<engine::GameObject> alphaPicker;
    engine::Ref<engine::GradientEffect> alphaPickerPreviewGradient;
    engine::Ref<engine::RectTransform> wheelContainer;
    bool showTexturePicker = true;
    bool showColorWheel = false;
    bool useBars = true;
    bool usesAlpha = true;
    // Templates that are instantiated and then activated, so the originals may be kept inactive.
    engine::Ref<engine::GameObject> colorSamplePref, colorSetterItemPref, resetColorItemPref, backButtonPref;
    engine::Ref<engine::RectTransform> csContainer;
    engine::Ref<engine::RectTransform> triangle;
    engine::Ref<engine::Slider> alphaSlider;
    engine::Ref<DragableHandler> alphaHandler;
    engine::Ref<engine::GameObject> textureSetterItemPref;
    engine::Ref<engine::RectTransform> tContainer;
    engine::Ref<engine::RectTransform> textureTriangle;
    engine::Ref<engine::GameObject> colorWheelPrefab, colorWheelItemPref, colorBarPrefab, sliderPrefab;
    engine::Ref<engine::GameObject> colorWheelPanel;
    engine::Ref<engine::Button> colorWheelApplyButton;
    engine::Ref<engine::GameObject> colorSetter, textureSetter;
    // Colours of the default row; colorSetterColors below fills the palette instead.
    std::vector<engine::Color> defaultColors;
    std::vector<engine::Color> colorSetterColors;
    std::vector<engine::Ref<engine::Texture>> defaultTextures;
    int defaultTextureID = 0;
    // Titles by sampler index, one list for each sampler count from one to four.
    std::vector<std::string> singleColorNames{"Color"};
    std::vector<std::string> doubleColorNames{"Top Color", "Base Color"};
    std::vector<std::string> threeColorNames{"Top Color", "Mid Color", "Base Color"};
    std::vector<std::string> fourColorNames{"Top Color", "Upper Mid Color", "Lower Mid Color", "Base Color"};

    // Row items in display order; the index is the id that swatch callbacks pass back.
    std::vector<engine::Ref<ColorSample>> samples;
    std::vector<engine::Ref<ColorSetterSample>> setterPalete;
    std::vector<engine::Ref<TextureSetterSample>> textureSetterPalete;
    // Default 2 is the second colour when only the texture item precedes the colours.
    int currentSample = 2;
    // The swatch a palette choice will change; -1 until a long press, and kept after the palette
    // closes.
    int currentModifiedSample = -1;
    // Holds one colour after a swatch tap, but one entry per sampler after hiding the panel or
    // applying the wheel.
    engine::Event<std::vector<std::optional<engine::Color>>> OnColorPicked;
    // Raised during a drag on a bar; the int is the sampler's id, not a row index.
    engine::Event<engine::Color, int> OnColorPickedPreview;
    engine::Event<engine::Texture*> OnTexturePicked;
    engine::Event<float> OnAlphaChanged;
    std::vector<engine::Ref<ColorSamplerBase>> colorSamplesAdjustable;
    std::vector<engine::Ref<Avatars::UI::BSSlider>> sliders;
    // Set by showing the wheel panel and cleared by Initialize; hiding the panel leaves it set.
    bool activated = false;

    void Start() override;
    void OnDestroy() override;

    void SpawnColors();
    void SpawnColors(bool showBackButton, bool ShowTextures, bool ShowColorWheel, bool ShowColorReset,
                     const std::vector<engine::Color>& colors, engine::Color resetColor);
    // The layer parameters are copied during the call, so the pointer need not outlive it. The
    // callbacks are kept by the sliders.
    void Initialize(const std::vector<engine::Color>& dColors, int colorWheelsCount,
                    const Avatars::MakeupLayerParameters* layerParameters,
                    std::function<void(float)> onMetallicChanged = nullptr,
                    std::function<void(float)> onEmissionChanged = nullptr,
                    std::function<void(float)> onAlphaChanged = nullptr);
    void ShowColorPanel(bool withAlpha, bool withTexture);
    void ShowColorPanel();
    // Returns whether the panel was open. dontNotify suppresses only the final OnColorPicked; the
    // panel closes either way.
    bool HideColorPanel(bool dontNotify = false);
    void ToggleColorPanel();
    void HideAlphaPicker();
    engine::Color GetCurrentColor() const;
    void ShowColorWheelPanel(engine::Color = engine::Color::white);
    void HideColorWheelPanel();
    void ApplyColorWheelColor();
    void LongPress(int id, int type);
    // Taps as the row's items and the palettes do.
    void SelectColor(int id, engine::Color color);
    // A null texture is passed on to listeners as it is, so they must accept one.
    void SelectTexture(int id, engine::Texture* texture);
    void SelectPaletteColor(int setterId, engine::Color color);
    void SelectPaletteTexture(int setterId, engine::Texture* texture);
    // Whether either palette is open.
    bool paletteOpen() const;

    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ColorPickerController>(); }
    std::string typeName() const override { return "ColorPickerController"; }

private:
    ColorSample* SampleAt(int id) const;
    void MarkRow(int id);
    void OpenPalette(engine::GameObject* palette, engine::GameObject* other);
    void ClosePalettes();
    void FingerMoveStarted(engine::Vector2 position);
    std::vector<std::optional<engine::Color>> SamplerColors();
    engine::RectTransform* rowItem(int id) const;

    // The objects behind samples, filled together with it, so that a rebuild can destroy the old
    // row.
    std::vector<engine::Ref<engine::GameObject>> rowObjects_;
    // True while subscribed to FingerMoveStarted; keeps adding and removing the listener in pairs.
    bool listening_ = false;
};

}  // namespace Velmorant::UI
