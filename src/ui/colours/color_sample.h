/*
 * Declares a swatch that can take several roles, and two simpler palette entries built around a
 * button. An owner picks the role with one of the Init methods and may later adjust colour, alpha
 * or highlight. The pointer handlers and Update share pointerDown_, longPressSent_ and
 * timePassed_, which together decide how a press ends.
 */
#pragma once
// One item of the colour picker's row (colour swatch, texture swatch, reset swatch, wheel item or
// back item): a tap reports the item, a press held for timeDelay reports a long press instead.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/texture.h"
#include "engine/gui/event_interfaces.h"
#include "engine/gui/image.h"
#include "engine/gui/selectable.h"

namespace Velmorant::UI {

// What a tap reports depends on which action fields are filled, not on type(); the Init methods
// therefore clear the old actions first.
class ColorSample : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerExitHandler {
public:
    engine::Ref<engine::Image> bg;
    engine::Ref<engine::Image> sample;
    // Shown for a texture swatch and hidden for a colour one; the object of sample is switched the
    // opposite way.
    engine::Ref<engine::GameObject> textureMask;
    engine::Ref<engine::RawImage> tSample;
    engine::Color activeColor = engine::Color::white;
    engine::Color inactiveColor = engine::Color::gray;
    // Seconds a press must last, summed from frame times, before it counts as long.
    float timeDelay = 0.6f;

    std::function<void(int, engine::Color)> onClickColorAction;
    std::function<void(engine::Color)> onColorPickedAction;
    std::function<void(int, engine::Texture*)> onClickTextureAction;
    // Receives the id and the type() value, so one handler can tell colour swatches from texture
    // swatches.
    std::function<void(int, int)> onLongPressAction;
    std::function<void()> onBackAction;

    void InitSample(int id, engine::Color color, std::function<void(int, engine::Color)> onClick,
                    std::function<void(int, int)> onLongPress);
    void InitSample(int id, engine::Texture* texture, std::function<void(int, engine::Texture*)> onClick,
                    std::function<void(int, int)> onLongPress);
    void InitResetSample(int id, engine::Color color, std::function<void(int, engine::Color)> onClick);
    void InitAsWheel(std::function<void(engine::Color)> onColorPicked);
    void InitAsBackButton(std::function<void()> onBack);

    void SetColor(engine::Color color);
    void SetTexture(engine::Texture* texture);
    // Outlasts the current colour: later SetColor and InitResetSample calls also store this alpha.
    // The image is not changed here.
    void SetAlpha(float a);
    engine::Color GetColor() const { return color_; }
    engine::Texture* GetTexture() const { return texture_.get(); }
    int id() const { return id_; }
    int type() const { return type_; }
    void Activate(bool active);

    void Update() override;
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerUp(engine::PointerEventData&) override;
    // Leaving the item stops the long-press timer, because Update does nothing while pointerDown_
    // is false.
    void OnPointerExit(engine::PointerEventData&) override { pointerDown_ = false; }
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ColorSample>(); }
    std::string typeName() const override { return "ColorSample"; }

private:
    void ClearActions();
    void ShowTexture(bool texture);

    engine::Color color_ = engine::Color::white;
    float alphaVal_ = 1;
    engine::Ref<engine::Texture> texture_;
    int id_ = 0;
    int type_ = 0;  // 0 colour, 1 texture, 2 colour wheel
    bool pointerDown_ = false;
    // Stays true after a long press until the next press begins, which keeps the release from also
    // counting as a tap.
    bool longPressSent_ = false;
    float timePassed_ = 0;
};

// An entry of the colour palette; its button reports its id and colour.
class ColorSetterSample : public engine::Component {
public:
    engine::Ref<engine::Image> color;
    engine::Ref<engine::Button> button;
    std::function<void(int, engine::Color)> onSelect;

    void InitSample(int id, engine::Color c, std::function<void(int, engine::Color)> select);
    // Connects the button; the listener tests onSelect, so a click while it is empty does nothing.
    void Start() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<ColorSetterSample>(); }
    std::string typeName() const override { return "ColorSetterSample"; }

private:
    engine::Color color_;
    int id_ = 0;
};

// An entry of the texture palette; its button reports its id and texture.
class TextureSetterSample : public engine::Component {
public:
    engine::Ref<engine::RawImage> texturePreview;
    engine::Ref<engine::Button> button;
    std::function<void(int, engine::Texture*)> onSelect;

    void InitSample(int id, engine::Texture* texture, std::function<void(int, engine::Texture*)> select);
    void Start() override;
    void Remap(const engine::CloneMap& map) override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<TextureSetterSample>(); }
    std::string typeName() const override { return "TextureSetterSample"; }

private:
    // Kept apart from the preview, so a click can report the texture even when texturePreview is
    // not set.
    engine::Ref<engine::Texture> texture_;
    int id_ = 0;
};

}  // namespace Velmorant::UI
