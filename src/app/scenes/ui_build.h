#pragma once
// Helpers for building interface objects in code. Sizes are laid out for a screen 1920 pixels high
// and scaled to the device's; positions are fractions of the parent's rectangle.

#include <string>

#include "engine/core/application.h"
#include "engine/core/asset.h"
#include "engine/core/game_object.h"
#include "engine/gui/image.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/selectable.h"
#include "engine/gui/sprite.h"
#include "engine/gfx/texture2d.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "ui/popups/error_message_controller.h"
#include "ui/style/controls.h"
#include "ui/style/shapes.h"
#include "ui/style/style.h"

namespace app::scenes::ui {

namespace style = Velmorant::UI::Style;
using style::Icon;
using style::Shows;
using style::Tone;

inline engine::GameObject& Ui(const char* name, engine::GameObject& parent) {
    return engine::CreateUIObject(name, &parent.transform());
}

inline float Units(float size) { return style::Units(size); }

// A rectangle of the given size centred at (x, y) of the parent.
inline engine::GameObject& Place(engine::GameObject& go, float x, float y, float width, float height) {
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin({x, y});
    rect.SetAnchorMax({x, y});
    rect.SetSizeDelta({Units(width), Units(height)});
    rect.SetAnchoredPosition({0, 0});
    return go;
}

// Stretched over the part of the parent between the anchors, fractions of its rectangle.
inline engine::GameObject& Span(engine::GameObject& go, engine::Vector2 anchorMin, engine::Vector2 anchorMax) {
    auto& rect = *engine::AsRectTransform(go.transform());
    rect.SetAnchorMin(anchorMin);
    rect.SetAnchorMax(anchorMax);
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    return go;
}

// Stretched over the parent.
inline engine::GameObject& Fill(engine::GameObject& go) { return Span(go, {0, 0}, {1, 1}); }

// A child spanning the parent between the anchor fractions.
inline engine::GameObject& Area(const char* name, engine::GameObject& parent, engine::Vector2 min,
                                engine::Vector2 max) {
    return Span(Ui(name, parent), min, max);
}

// A hidden panel over the whole parent.
inline engine::GameObject& Panel(const char* name, engine::GameObject& parent) {
    auto& go = Fill(Ui(name, parent));
    go.SetActive(false);
    return go;
}

// A one-pixel sprite of the colour.
inline engine::Sprite* PlainSprite(engine::Color color) {
    auto& texture = engine::AssetStore::Create<engine::Texture2D>(1, 1);
    texture.SetPixel(0, 0, color);
    texture.Apply();
    return engine::Sprite::Create(&texture, engine::Rect{0, 0, 1, 1});
}

// A button showing its label or icon (or an icon with a caption) over the tone's background.
inline engine::Button& MakeButton(const char* name, engine::GameObject& parent, const Shows& shows, float x, float y,
                                  float width = 300, float height = style::Size::kButtonHeight,
                                  Tone tone = Tone::Control) {
    auto& go = Place(Ui(name, parent), x, y, width, height);
    auto& button = go.AddComponent<engine::Button>();
    style::ControlLook(go, shows, tone);
    return button;
}

// A round button showing an icon, over the camera's picture unless told otherwise.
inline engine::Button& IconButton(const char* name, engine::GameObject& parent, Icon icon, float x, float y,
                                  float side = style::Size::kIconButton, Tone tone = Tone::OnPicture) {
    return MakeButton(name, parent, icon, x, y, side, side, tone);
}

// A toggle showing its label or icon, in the accent colour while on.
inline engine::Toggle& MakeToggle(const char* name, engine::GameObject& parent, const Shows& shows, float x, float y,
                                  float width = 300, float height = style::Size::kButtonHeight) {
    auto& go = Place(Ui(name, parent), x, y, width, height);
    auto& toggle = go.AddComponent<engine::Toggle>();
    style::MakeToggleLook(toggle, shows);
    return toggle;
}

inline engine::Text& Label(const char* name, engine::GameObject& parent, float x, float y,
                           const std::string& text = "", float size = style::Size::kBody) {
    auto& label = Place(Ui(name, parent), x, y, 800, size * 2.2f).AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(style::TextPixels(size));
    label.color = style::Palette::kText;
    label.raycastTarget = false;
    return label;
}

// A hidden message toast with its preset text; while it shows it takes its place in the toast column.
inline ErrorMessageController& Popup(const char* name, engine::GameObject& parent, const std::string& preset = "") {
    auto& go = Place(Ui(name, parent), 0.5f, 0.65f, style::Size::kToastWidth, 180);
    auto& popup = go.AddComponent<ErrorMessageController>();
    auto& message = style::AddText(go, "Message", preset, style::Size::kBody, engine::TextAnchor::MiddleCenter,
                                   style::Palette::kText, style::Size::kSpacing);
    popup.message = &message;
    style::ToastLook(go, message);
    go.SetActive(false);
    return popup;
}

}  // namespace app::scenes::ui
