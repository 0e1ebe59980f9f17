#include "app/scenes/colour_panel_objects.h"

#include <string>
#include <vector>

#include "app/scenes/ui_build.h"
#include "engine/core/asset.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/gradient_effect.h"
#include "engine/gui/image.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/slider.h"
#include "ui/colours/color_picker_controller.h"
#include "ui/colours/color_sample.h"
#include "ui/colours/dragable_handler.h"
#include "ui/style/shapes.h"

namespace app::scenes {
namespace {
using engine::Color;
using engine::GameObject;
using Velmorant::UI::ColorPickerController;

// The texture choices: stripes, checks and dots, white on transparent, tinted by the tool colour.
std::vector<engine::Texture2D*> PatternTextures() {
    constexpr int kSide = 64;
    auto stripes = [](int x, int y) { return ((x + y) / 8) % 2 == 0; };
    auto checks = [](int x, int y) { return (x / 16 + y / 16) % 2 == 0; };
    auto dots = [](int x, int y) {
        const int dx = x % 16 - 8, dy = y % 16 - 8;
        return dx * dx + dy * dy <= 20;
    };
    std::vector<engine::Texture2D*> textures;
    for (bool (*covers)(int, int) : {+stripes, +checks, +dots}) {
        auto& t = engine::AssetStore::Create<engine::Texture2D>(kSide, kSide);
        t.wrapMode = engine::TextureWrapMode::Repeat;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) t.SetPixel(x, y, covers(x, y) ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0));
        t.Apply();
        textures.push_back(&t);
    }
    return textures;
}

// A row item: a swatch whose ring marks the selection in the accent colour; the colour's disc, or
// the texture on a dark disc, shows inside.
GameObject& Swatch(const char* name, GameObject& parent) {
    auto& item = SampleItem(name, parent);
    auto& go = item.gameObject();
    // The texture's disc where the colour's is; the texture fills the square inside it.
    auto& mask = ui::Area("Mask", go, {0.13f, 0.13f}, {0.87f, 0.87f});
    auto& disc = mask.AddComponent<engine::Image>();
    disc.SetSprite(item.sample->sprite().get());
    disc.color = ui::style::Palette::kControl;
    disc.raycastTarget = false;
    item.textureMask = &mask;
    item.tSample = &ui::Area("Texture", mask, {0.15f, 0.15f}, {0.85f, 0.85f}).AddComponent<engine::RawImage>();
    item.tSample->raycastTarget = false;
    mask.SetActive(false);
    return go;
}

// A palette over the row: its entries in a line and the pointer under the long-pressed item.
GameObject& Palette(const char* name, GameObject& parent, engine::Ref<engine::RectTransform>& entries,
                    engine::Ref<engine::RectTransform>& pointer) {
    auto& palette = ui::Area(name, parent, {0.02f, 0.105f}, {0.98f, 0.17f});
    ui::style::Background(palette, ui::style::Palette::kPanel);
    auto& line = ui::Area("Entries", palette, {0.02f, 0.1f}, {0.98f, 0.9f});
    auto& layout = line.AddComponent<engine::HorizontalLayoutGroup>();
    layout.SetSpacing(ui::Units(12));
    layout.SetChildAlignment(engine::TextAnchor::MiddleCenter);
    entries = engine::AsRectTransform(line.transform());
    auto& arrow = ui::Place(ui::Ui("Pointer", palette), 0.5f, -0.08f, 36, 24);
    arrow.AddComponent<engine::Image>().color = ui::style::Palette::kPanel;
    arrow.GetComponent<engine::Image>()->raycastTarget = false;
    pointer = engine::AsRectTransform(arrow.transform());
    palette.SetActive(false);
    return palette;
}

}  // namespace

Velmorant::UI::ColorSample& SampleItem(const char* name, GameObject& parent) {
    auto& go = ui::Place(ui::Ui(name, parent), 0.5f, 0.5f, 92, 92);
    auto& item = go.AddComponent<Velmorant::UI::ColorSample>();
    item.sample = &ui::style::SwatchLook(go, Color::white);  // the disc, filled with the sample's colour
    item.bg = go.GetComponent<engine::Image>();               // the ring
    item.activeColor = ui::style::Palette::kAccent;
    item.inactiveColor = ui::style::Palette::kText;
    return item;
}

ColorPickerController& BuildColourPanel(GameObject& canvas, const std::vector<Color>& colours) {
    // Stays active, so the picker starts with the builder and the row exists before it first shows.
    auto& holder = ui::Fill(ui::Ui("ColorPicker", canvas));
    auto& picker = holder.AddComponent<ColorPickerController>();
    auto& templates = ui::Ui("Templates", holder);
    templates.SetActive(false);
    picker.colorSamplePref = &Swatch("Swatch", templates);
    // The builder's row has no back, reset or wheel item; the templates are still given.
    picker.resetColorItemPref = picker.colorSamplePref;
    picker.backButtonPref = picker.colorSamplePref;
    picker.colorWheelItemPref = picker.colorSamplePref;

    auto& setter = ui::Place(ui::Ui("ColourEntry", templates), 0.5f, 0.5f, 90, 90);
    auto& setterItem = setter.AddComponent<Velmorant::UI::ColorSetterSample>();
    setterItem.color = &setter.AddComponent<engine::Image>();
    setterItem.button = &setter.AddComponent<engine::Button>();
    setterItem.button->targetGraphic = setterItem.color;
    picker.colorSetterItemPref = &setter;
    auto& textureEntry = ui::Place(ui::Ui("TextureEntry", templates), 0.5f, 0.5f, 90, 90);
    auto& textureItem = textureEntry.AddComponent<Velmorant::UI::TextureSetterSample>();
    textureItem.texturePreview = &textureEntry.AddComponent<engine::RawImage>();
    textureItem.button = &textureEntry.AddComponent<engine::Button>();
    picker.textureSetterItemPref = &textureEntry;

    // The row: the panel shown and hidden.
    auto& row = ui::Area("ColorPanel", canvas, {0, 0.02f}, {1, 0.1f});
    // Nine items fit the narrowest width, inside the screen's margins.
    auto& layout = row.AddComponent<engine::HorizontalLayoutGroup>();
    const int margin = static_cast<int>(ui::Units(ui::style::Size::kMargin));
    layout.SetPadding({.left = margin, .right = margin});
    layout.SetSpacing(ui::Units(8));
    layout.SetChildAlignment(engine::TextAnchor::MiddleCenter);
    row.SetActive(false);
    picker.container = engine::AsRectTransform(row.transform());

    picker.colorSetter = &Palette("ColorSetter", holder, picker.csContainer, picker.triangle);
    // Both palettes keep open for touches on the colour palette's entries (the Part's one area).
    picker.textureSetter = &Palette("TextureSetter", holder, picker.tContainer, picker.textureTriangle);

    // The opacity over the top left, beside the undo buttons.
    auto& alpha = ui::Area("Alpha", holder, {0.05f, 0.815f}, {0.66f, 0.865f});
    ui::style::Background(alpha, ui::style::Palette::kControl);
    auto& gradient = ui::Area("Preview", alpha, {0.04f, 0.3f}, {0.96f, 0.7f});
    gradient.AddComponent<engine::Image>().raycastTarget = false;
    picker.alphaPickerPreviewGradient = &gradient.AddComponent<engine::GradientEffect>();
    picker.alphaPickerPreviewGradient->direction = engine::GradientEffect::Direction::Horizontal;
    picker.alphaPickerPreviewGradient->color2 = Color(1, 1, 1, 0);
    // Opaque at the left, under the picked colour's end of the gradient.
    auto& slider = alpha.AddComponent<engine::Slider>();
    slider.direction = engine::Slider::Direction::RightToLeft;
    slider.SetValueWithoutNotify(1);
    picker.alphaSlider = &slider;
    auto& knob = ui::Place(ui::Ui("Knob", alpha), 0, 0.5f, 64, 64);
    knob.AddComponent<engine::Image>().SetSprite(ui::style::DiscSprite(128));
    knob.GetComponent<engine::Image>()->raycastTarget = false;
    auto placeKnob = [knobRect = engine::Ref<engine::RectTransform>(engine::AsRectTransform(knob.transform())),
                      s = engine::Ref<engine::Slider>(&slider)](float) {
        if (!knobRect || !s) return;
        const float x = 0.04f + 0.92f * (1 - s->normalizedValue());
        knobRect->SetAnchorMin({x, 0.5f});
        knobRect->SetAnchorMax({x, 0.5f});
    };
    placeKnob(0);
    slider.onValueChanged.Add(placeKnob, &slider);
    // The grip covers the track and hands its drags to the slider.
    auto& grip = ui::Fill(ui::Ui("Grip", alpha));
    grip.AddComponent<engine::Image>().color = Color(0, 0, 0, 0);
    picker.alphaHandler = &grip.AddComponent<Velmorant::UI::DragableHandler>();
    picker.alphaHandler->slider = &slider;
    alpha.SetActive(false);
    picker.alphaPicker = &alpha;

    for (auto* texture : PatternTextures()) picker.defaultTextures.emplace_back(texture);
    picker.defaultColors = colours;
    picker.colorSetterColors = colours;
    picker.useBars = false;
    // The first colour after the texture sample: white.
    picker.currentSample = 1;
    return picker;
}

}  // namespace app::scenes
