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
#include "ui/popups/error_message_controller.h"

namespace app::scenes::ui {

inline engine::GameObject& Ui(const char* name, engine::GameObject& parent) {
    return engine::CreateUIObject(name, &parent.transform());
}

inline float Units(float size) { return size * static_cast<float>(engine::Screen::height()) / 1920.0f; }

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

inline engine::Button& MakeButton(const char* name, engine::GameObject& parent, float x, float y, float width = 300,
                                  float height = 100) {
    auto& go = Place(Ui(name, parent), x, y, width, height);
    go.AddComponent<engine::Image>();
    return go.AddComponent<engine::Button>();
}

inline engine::Text& Label(const char* name, engine::GameObject& parent, float x, float y,
                           const std::string& text = "") {
    auto& label = Place(Ui(name, parent), x, y, 800, 80).AddComponent<engine::Text>();
    label.SetText(text);
    label.raycastTarget = false;
    return label;
}

// A hidden message pop-up near the top of the parent, with its preset text.
inline ErrorMessageController& Popup(const char* name, engine::GameObject& parent, const std::string& preset = "") {
    auto& go = Place(Ui(name, parent), 0.5f, 0.8f, 900, 200);
    auto& popup = go.AddComponent<ErrorMessageController>();
    popup.message = &Label("Message", go, 0.5f, 0.5f, preset);
    go.SetActive(false);
    return popup;
}

}  // namespace app::scenes::ui
