/*
 * Gives one picker item its role and turns pointer events into a single report. An Init call drops
 * the actions of the former role and installs new ones, while SetColor and SetTexture update the
 * stored value together with the picture. A press starts a timer that Update advances, and
 * whichever comes first, the delay or the release, decides between long press and tap. The two
 * setter samples at the end report through a button's click instead.
 */
#include "ui/colours/color_sample.h"

#include "engine/core/clone_map.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/gui/selectable.h"

namespace Velmorant::UI {

void ColorSample::Remap(const engine::CloneMap& map) {
    map.Remap(bg);
    map.Remap(sample);
    map.Remap(textureMask);
    map.Remap(tSample);
}

// OnPointerUp calls every action that is set, so a reused item must lose the former role's actions
// before it gets new ones.
void ColorSample::ClearActions() {
    onClickColorAction = nullptr;
    onColorPickedAction = nullptr;
    onClickTextureAction = nullptr;
    onLongPressAction = nullptr;
    onBackAction = nullptr;
}

void ColorSample::ShowTexture(bool texture) {
    if (textureMask) textureMask->SetActive(texture);
    if (sample) sample->gameObject().SetActive(!texture);
}

void ColorSample::InitSample(int id, engine::Color color, std::function<void(int, engine::Color)> onClick,
                             std::function<void(int, int)> onLongPress) {
    id_ = id;
    type_ = 0;
    SetColor(color);
    ShowTexture(false);
    // Clearing has to come before the two assignments, or it would wipe the actions just passed
    // in.
    ClearActions();
    onClickColorAction = std::move(onClick);
    onLongPressAction = std::move(onLongPress);
}

void ColorSample::InitSample(int id, engine::Texture* texture, std::function<void(int, engine::Texture*)> onClick,
                             std::function<void(int, int)> onLongPress) {
    id_ = id;
    type_ = 1;
    SetTexture(texture);
    ShowTexture(true);
    ClearActions();
    onClickTextureAction = std::move(onClick);
    onLongPressAction = std::move(onLongPress);
}

void ColorSample::InitResetSample(int id, engine::Color color, std::function<void(int, engine::Color)> onClick) {
    id_ = id;
    type_ = 0;
    color_ = engine::Color(color.r, color.g, color.b, alphaVal_);
    // The image is painted white while color_ keeps the real reset colour, which is what a tap
    // reports; SetColor would have tinted the image.
    if (sample) sample->color = engine::Color::white;
    ShowTexture(false);
    ClearActions();
    onClickColorAction = std::move(onClick);
}

void ColorSample::InitAsWheel(std::function<void(engine::Color)> onColorPicked) {
    type_ = 2;
    ClearActions();
    onColorPickedAction = std::move(onColorPicked);
}

void ColorSample::InitAsBackButton(std::function<void()> onBack) {
    ClearActions();
    onBackAction = std::move(onBack);
}

void ColorSample::SetColor(engine::Color color) {
    // The stored colour takes the alpha last set through SetAlpha, the image the alpha passed in:
    // with alphaVal_ 0.4, (1, 0, 0, 1) is stored as (1, 0, 0, 0.4).
    color_ = engine::Color(color.r, color.g, color.b, alphaVal_);
    if (sample) sample->color = color;
}

void ColorSample::SetTexture(engine::Texture* texture) {
    texture_ = texture;
    if (tSample) tSample->texture = texture;
}

void ColorSample::SetAlpha(float a) {
    color_.a = a;
    alphaVal_ = a;
}

void ColorSample::Activate(bool active) {
    if (bg) bg->color = active ? activeColor : inactiveColor;
}

void ColorSample::Update() {
    if (!pointerDown_ || longPressSent_) return;
    timePassed_ += static_cast<float>(engine::Time::deltaTime());
    // With the default delay of 0.6 and frames of 0.25 s, the sums 0.25 and 0.5 wait and 0.75
    // fires.
    if (timePassed_ < timeDelay) return;
    if (onLongPressAction) onLongPressAction(id_, type_);
    // Set even when there is no long-press action, so a long hold on such an item also ends
    // without a tap.
    longPressSent_ = true;
}

void ColorSample::OnPointerDown(engine::PointerEventData&) {
    // A second press while one is held must not restart the timer.
    if (pointerDown_) return;
    pointerDown_ = true;
    longPressSent_ = false;
    timePassed_ = 0;
}

void ColorSample::OnPointerUp(engine::PointerEventData&) {
    pointerDown_ = false;
    if (longPressSent_) return;
    if (onClickColorAction) onClickColorAction(id_, color_);
    if (onClickTextureAction) onClickTextureAction(id_, texture_.get());
    if (onColorPickedAction) onColorPickedAction(color_);
    if (onBackAction) onBackAction();
}

void ColorSetterSample::InitSample(int id, engine::Color c, std::function<void(int, engine::Color)> select) {
    id_ = id;
    color_ = c;
    onSelect = std::move(select);
    if (color) color->color = c;
}

void ColorSetterSample::Start() {
    if (button)
        button->onClick.Add([this] {
            // The fields are read at click time, so InitSample may run before or after Start and
            // may be repeated.
            if (onSelect) onSelect(id_, color_);
        }, this);
}

void ColorSetterSample::Remap(const engine::CloneMap& map) {
    map.Remap(color);
    map.Remap(button);
}

void TextureSetterSample::InitSample(int id, engine::Texture* texture,
                                     std::function<void(int, engine::Texture*)> select) {
    id_ = id;
    texture_ = texture;
    onSelect = std::move(select);
    if (texturePreview) texturePreview->texture = texture;
}

void TextureSetterSample::Start() {
    if (button)
        button->onClick.Add([this] {
            if (onSelect) onSelect(id_, texture_.get());
        }, this);
}

void TextureSetterSample::Remap(const engine::CloneMap& map) {
    map.Remap(texturePreview);
    map.Remap(button);
}

}  // namespace Velmorant::UI
