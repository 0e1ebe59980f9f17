/*
 * Shifts a panel's anchors to follow the on-screen keyboard. Start records the resting layout, and
 * Update works from that record whenever the keyboard height changes, so repeated lifts do not add
 * up. Without a rect transform Update does nothing.
 */
#include "ui/input/controll_panel_keyboard_positioner.h"

#include <cmath>
#include <sstream>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/gui/rect_transform.h"
#include "engine/gui/touch_screen_keyboard.h"

int ControllPanelKeyboardPositioner::GetKeyboardSize() { return engine::TouchScreenKeyboard::height(); }

void ControllPanelKeyboardPositioner::Start() {
    rectTransform_ = engine::AsRectTransform(transform());
    if (!rectTransform_) return;
    defaultAnchoredPosMin_ = rectTransform_->anchorMin();
    defaultAnchoredPosMax_ = rectTransform_->anchorMax();
    defaultSizeDelta_ = rectTransform_->sizeDelta();
    defaultPos_ = rectTransform_->anchoredPosition();
}

void ControllPanelKeyboardPositioner::Update() {
    if (!rectTransform_) return;
    const bool visible = engine::TouchScreenKeyboard::visible();
    const int h = GetKeyboardSize();
    // The stored height starts at 0, so the layout stays untouched until the keyboard first
    // reports a height.
    if (h == static_cast<int>(std::nearbyint(height_))) return;
    height_ = static_cast<float>(h);
    engine::Log::Info(std::string("KEYBOARD active - ") + (visible ? "True" : "False"));
    if (visible) {
        engine::Log::Info("Keyboard height - " + std::to_string(h));
        // Anchors are fractions of the parent, so pixels become a share of the screen: 800 of 2000
        // lifts by 0.4. This equals the keyboard's height when the parent spans the screen.
        const float lift = static_cast<float>(h) / static_cast<float>(engine::Screen::height());
        rectTransform_->SetAnchorMin({defaultAnchoredPosMin_.x, defaultAnchoredPosMin_.y + lift});
        rectTransform_->SetAnchorMax({defaultAnchoredPosMax_.x, defaultAnchoredPosMax_.y + lift});
    } else {
        rectTransform_->SetAnchorMin(defaultAnchoredPosMin_);
        rectTransform_->SetAnchorMax(defaultAnchoredPosMax_);
    }
    // Position and size are relative to the anchors; writing back the recorded values leaves the
    // anchor shift as the only change.
    rectTransform_->SetAnchoredPosition(defaultPos_);
    rectTransform_->SetSizeDelta(defaultSizeDelta_);
    std::ostringstream line;
    auto v = [&](engine::Vector2 p) { line << "(" << p.x << ", " << p.y << ")"; };
    line << "rectTransform  - ";
    v(rectTransform_->anchorMax());
    line << ", ";
    v(rectTransform_->anchorMin());
    const engine::Rect r = rectTransform_->rect();
    line << ", rect - (x:" << r.x << ", y:" << r.y << ", width:" << r.width << ", height:" << r.height << ")";
    engine::Log::Info(line.str());
}
