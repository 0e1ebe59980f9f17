/*
 * Builds the object trees that the colour tests run on. BuildSamplers makes a canvas with one bar
 * and one wheel; BuildPicker makes a canvas with a whole picker and calls BuildSamplers to take
 * its bar as a template. The small helpers create an object, add its components and return a
 * reference, so a part can be built and its address stored in one expression. Where a component
 * must see its fields when it wakes, its object is switched off first, wired, and switched on
 * last. The returned structs hold plain pointers and delete nothing.
 */
#include "colour_picker_scene.h"

#include "engine/core/asset.h"
#include "engine/gui/canvas.h"
#include "engine/gui/event_system.h"
#include "engine/gui/gradient_effect.h"
#include "engine/gui/image.h"
#include "engine/gui/layout_group.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/slider.h"
#include "ui/colours/pointer_handler.h"

using namespace engine;
using namespace Velmorant::UI;

namespace colour_scene {
namespace {

// The size goes in as a size delta and the place as an anchored position, both relative to the
// anchors that CreateUIObject leaves. A caller that changes the anchors afterwards also changes
// what these numbers mean.
GameObject& Box(const char* name, Transform* parent, Vector2 size, Vector2 at) {
    GameObject& go = CreateUIObject(name, parent);
    auto* rt = AsRectTransform(go.transform());
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return go;
}

// The Image gives the slider a graphic that touches can hit, and the PointerHandler sits on the
// same object, so both can be found from the Slider that is returned.
Slider& MakeSlider(const char* name, Transform* parent, Vector2 at) {
    GameObject& go = Box(name, parent, {400, 40}, at);
    go.AddComponent<Image>();
    go.AddComponent<PointerHandler>();
    return go.AddComponent<Slider>();
}

// The tone goes on the slider's own object and is added before toneSlider and the other fields are
// set. The parent therefore has to be inactive at this point, as the bar in BuildSamplers is;
// otherwise the tone would wake with nothing to subscribe to.
ColorBarTone& MakeTone(const char* name, Transform* parent, Vector2 at, ColorBarTone::toneType type) {
    Slider& slider = MakeSlider(name, parent, at);
    auto& tone = slider.gameObject().AddComponent<ColorBarTone>();
    tone.toneSlider = &slider;
    tone.tType = type;
    tone.toneBackground = &Box("Background", &slider.gameObject().transform(), {400, 40}, {0, 0}).AddComponent<RawImage>();
    tone.colorSample = &Box("Sample", &slider.gameObject().transform(), {40, 40}, {0, 60}).AddComponent<Image>();
    return tone;
}

// The root carries the 80 px background and the two children are 60 px, which leaves 20 px of
// background in each direction. Both a plain Image and a RawImage under the mask are wired, so one
// template can show a colour or a texture.
GameObject& Swatch(const char* name, Transform* parent) {
    GameObject& go = Box(name, parent, {80, 80}, {0, 0});
    auto& item = go.AddComponent<ColorSample>();
    item.bg = &go.AddComponent<Image>();
    item.sample = &Box("Sample", &go.transform(), {60, 60}, {0, 0}).AddComponent<Image>();
    GameObject& mask = Box("Mask", &go.transform(), {60, 60}, {0, 0});
    item.textureMask = &mask;
    item.tSample = &mask.AddComponent<RawImage>();
    item.activeColor = Color::white;
    item.inactiveColor = Color::gray;
    return go;
}

}  // namespace

// Both lists are taken by value and moved into the controller near the end, so the caller's own
// vectors stay as they were unless it moves them in.
Picker BuildPicker(std::vector<Color> defaultColors, std::vector<Color> paletteColors) {
    GameObject::Create("EventSystem").AddComponent<EventSystem>();
    Picker p;
    p.canvas = &CreateUIObject("Canvas");
    p.canvas->AddComponent<Canvas>();
    GameObject& pickerObject = Box("Picker", &p.canvas->transform(), {1000, 1600}, {0, 0});
    // Switched off before the controller is added, so the controller does not wake until every
    // template and container below has been assigned.
    pickerObject.SetActive(false);
    auto& c = pickerObject.AddComponent<ColorPickerController>();
    p.picker = &c;
    Transform* root = &pickerObject.transform();
    GameObject& templates = Box("Templates", root, {10, 10}, {0, 0});
    // Only the parent is switched off. Each template keeps its own active flag, so a copy placed
    // under an active parent shows without being switched on.
    templates.SetActive(false);
    c.colorSamplePref = &Swatch("Swatch", &templates.transform());
    c.resetColorItemPref = &Swatch("Reset", &templates.transform());
    c.backButtonPref = &Swatch("Back", &templates.transform());
    c.colorWheelItemPref = &Swatch("WheelItem", &templates.transform());
    GameObject& setter = Box("Setter", &templates.transform(), {60, 60}, {0, 0});
    auto& setterItem = setter.AddComponent<ColorSetterSample>();
    setterItem.color = &setter.AddComponent<Image>();
    setterItem.button = &setter.AddComponent<Button>();
    c.colorSetterItemPref = &setter;
    GameObject& tSetter = Box("TextureSetter", &templates.transform(), {60, 60}, {0, 0});
    auto& tSetterItem = tSetter.AddComponent<TextureSetterSample>();
    tSetterItem.texturePreview = &tSetter.AddComponent<RawImage>();
    tSetterItem.button = &tSetter.AddComponent<Button>();
    c.textureSetterItemPref = &tSetter;
    GameObject& sliderItem = Box("MaterialSlider", &templates.transform(), {400, 40}, {0, 0});
    auto& bs = sliderItem.AddComponent<Velmorant::Avatars::UI::BSSlider>();
    bs.slider = &sliderItem.AddComponent<Slider>();
    bs.title = &Box("Title", &sliderItem.transform(), {400, 40}, {0, 40}).AddComponent<Text>();
    bs.secondTitle = &Box("Second", &sliderItem.transform(), {400, 40}, {0, -40}).AddComponent<Text>();
    c.sliderPrefab = &sliderItem;

    GameObject& row = Box("Row", root, {1000, 100}, {0, -700});
    row.AddComponent<HorizontalLayoutGroup>();
    c.container = AsRectTransform(row.transform());
    // The colour palette and the texture palette take the same rectangle, 1000 by 200 at y -500.
    // Both are switched off once built, so neither covers the other until one is opened.
    GameObject& colorSetter = Box("ColorSetter", root, {1000, 200}, {0, -500});
    c.colorSetter = &colorSetter;
    c.csContainer = AsRectTransform(Box("Entries", &colorSetter.transform(), {1000, 100}, {0, 0}).transform());
    c.triangle = AsRectTransform(Box("Triangle", &colorSetter.transform(), {20, 20}, {0, -80}).transform());
    colorSetter.SetActive(false);
    GameObject& textureSetter = Box("TextureSetter", root, {1000, 200}, {0, -500});
    c.textureSetter = &textureSetter;
    c.tContainer = AsRectTransform(Box("Entries", &textureSetter.transform(), {1000, 100}, {0, 0}).transform());
    c.textureTriangle = AsRectTransform(Box("Triangle", &textureSetter.transform(), {20, 20}, {0, -80}).transform());
    textureSetter.SetActive(false);
    GameObject& alpha = Box("Alpha", root, {600, 60}, {0, -400});
    c.alphaPicker = &alpha;
    c.alphaSlider = &alpha.AddComponent<Slider>();
    // Starts fully opaque. Setting the value without notifying keeps the change event from being
    // raised while the scene is half built.
    c.alphaSlider->SetValueWithoutNotify(1);
    c.alphaPickerPreviewGradient = &Box("Preview", &alpha.transform(), {600, 60}, {0, 0}).AddComponent<GradientEffect>();
    GameObject& alphaHandle = Box("Handle", &alpha.transform(), {60, 60}, {0, 0});
    alphaHandle.AddComponent<Image>();
    c.alphaHandler = &alphaHandle.AddComponent<DragableHandler>();
    c.alphaHandler->slider = c.alphaSlider;
    GameObject& wheels = Box("Wheels", root, {800, 800}, {0, 200});
    c.wheelContainer = AsRectTransform(wheels.transform());
    c.colorWheelPanel = &wheels;

    // This call builds a complete second canvas, of which only the bar is kept. The bar moves
    // under the inactive templates, with false keeping its local placement, and only then is the
    // rest of that canvas switched off. The bar's own flag stays on, so its copies show.
    Samplers bar = BuildSamplers();
    GameObject& barTemplate = bar.bar->gameObject();
    barTemplate.transform().SetParent(&templates.transform(), false);
    c.colorBarPrefab = &barTemplate;
    bar.canvas->SetActive(false);

    for (int i = 0; i < 3; ++i) {
        // The widths are 4, 5 and 6, so a test can tell the textures apart by size. Both lists get
        // them in the same order.
        auto& t = AssetStore::Create<Texture2D>(4 + i, 4);
        p.textures.push_back(&t);
        c.defaultTextures.emplace_back(&t);
    }
    c.defaultColors = std::move(defaultColors);
    c.colorSetterColors = std::move(paletteColors);
    // Has to stay last: the controller wakes here and may read any field set above, including the
    // two colour lists.
    pickerObject.SetActive(true);
    return p;
}

Samplers BuildSamplers() {
    Samplers s;
    // The check lets this function run alone or from BuildPicker, which has already created an
    // event system, without adding a second one.
    if (!EventSystem::current()) GameObject::Create("EventSystem").AddComponent<EventSystem>();
    s.canvas = &CreateUIObject("Canvas");
    s.canvas->AddComponent<Canvas>();
    Transform* root = &s.canvas->transform();
    s.picker = &Box("Picker", root, {10, 10}, {0, 800}).AddComponent<ColorPickerController>();

    // Built inactive so the samplers subscribe to their sliders once these are wired.
    GameObject& barObject = Box("Bar", root, {400, 300}, {0, -500});
    barObject.SetActive(false);
    s.bar = &barObject.AddComponent<ColorBar>();
    // Hue, saturation and value stand at y 100, 0 and -100. With sliders 40 high that leaves 60 px
    // between neighbours, so a touch on one does not land on the next.
    s.bar->slider = &MakeSlider("Hue", &barObject.transform(), {0, 100});
    s.bar->background = &Box("HueBackground", &barObject.transform(), {400, 4}, {0, 140}).AddComponent<RawImage>();
    s.bar->colorSample = &Box("HueSample", &barObject.transform(), {40, 40}, {0, 160}).AddComponent<Image>();
    s.bar->barTitle = &Box("Title", &barObject.transform(), {400, 40}, {0, 200}).AddComponent<Text>();
    s.bar->barTitle->gameObject().SetActive(false);
    s.bar->debugColor = &Box("Code", &barObject.transform(), {400, 40}, {0, -140}).AddComponent<Text>();
    s.bar->saturationSlider = &MakeTone("Saturation", &barObject.transform(), {0, 0}, ColorBarTone::toneType::saturation);
    s.bar->valueSlider = &MakeTone("Value", &barObject.transform(), {0, -100}, ColorBarTone::toneType::value);

    barObject.SetActive(true);

    s.wheelPanel = &Box("WheelPanel", root, {600, 600}, {0, 200});
    s.ringTexture = &AssetStore::Create<Texture2D>(64, 64);
    // Clamping keeps a filtered read at the edge from blending with the opposite side, where r or
    // g would jump between about 0 and 1.
    s.ringTexture->wrapMode = TextureWrapMode::Clamp;
    // Half a texel is added so that each pixel holds the coordinate of its centre: x 0 gives 0.5 /
    // 64 = 0.0078 and x 63 gives 0.992. A filtered read between two centres then returns the
    // coordinate itself.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) s.ringTexture->SetPixel(x, y, Color((x + 0.5f) / 64, (y + 0.5f) / 64, 0, 1));
    s.ringTexture->Apply();
    GameObject& ringObject = Box("Ring", &s.wheelPanel->transform(), {400, 400}, {0, 0});
    ringObject.AddComponent<Image>().SetSprite(Sprite::Create(s.ringTexture, Rect(0, 0, 64, 64)));
    s.wheel = &ringObject.AddComponent<ColorWheel>();
    // The handle takes touches for the ring (they bubble up to the wheel).
    GameObject& handle = Box("Handle", &ringObject.transform(), {40, 40}, {0, 0});
    handle.AddComponent<Image>();
    // The circle is the ring's own rectangle, so the object that takes the touches is also the one
    // they are measured against.
    s.wheel->MainColorCircle = AsRectTransform(ringObject.transform());
    s.wheel->ColorWheelHandle = AsRectTransform(handle.transform());
    s.wheel->circleTitle = &Box("Title", &ringObject.transform(), {200, 40}, {0, 240}).AddComponent<Text>();

    GameObject& toneObject = Box("Tone", &ringObject.transform(), {200, 200}, {0, 0});
    auto& tone = toneObject.AddComponent<ColorWheelTone>();
    tone.toneRect = AsRectTransform(toneObject.transform());
    tone.ToneRI = &toneObject.AddComponent<RawImage>();  // also takes the tone's touches
    tone.ColorWheeTonelHandle = AsRectTransform(Box("ToneHandle", &toneObject.transform(), {10, 10}, {0, 0}).transform());
    // The big and the compact panel hold the same pair, a sample and a code text. They hang from
    // the wheel panel, not the ring, so they stay outside the ring's own tree.
    tone.bigPanel = &Box("Big", &s.wheelPanel->transform(), {10, 10}, {-250, -250});
    tone.sampleI = &Box("Sample", &tone.bigPanel->transform(), {10, 10}, {0, 0}).AddComponent<Image>();
    tone.codeText = &Box("Code", &tone.bigPanel->transform(), {100, 40}, {0, 0}).AddComponent<Text>();
    tone.compactPanel = &Box("Compact", &s.wheelPanel->transform(), {10, 10}, {250, -250});
    tone.sampleICompact = &Box("Sample", &tone.compactPanel->transform(), {10, 10}, {0, 0}).AddComponent<Image>();
    tone.codeTextCompact = &Box("Code", &tone.compactPanel->transform(), {100, 40}, {0, 0}).AddComponent<Text>();
    // Unlike the bar, the wheel and its tone are added to active objects, so their fields are
    // filled in after they are live. No frame may run before this link is made.
    s.wheel->toneController = &tone;
    return s;
}

}  // namespace colour_scene
