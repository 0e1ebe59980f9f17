#pragma once
// The application's look in one place: its palette, text sizes, corner radius and spacing. Sizes are
// layout units: a screen is 1920 units high, whatever its pixels.

#include "engine/core/application.h"
#include "engine/math/color.h"

namespace Velmorant::UI::Style {

namespace Palette {
inline constexpr engine::Color kScreen{0.05f, 0.05f, 0.06f, 1};
inline constexpr engine::Color kPanel{0.10f, 0.10f, 0.12f, 0.96f};
// A control on a panel, and one over the camera's picture (dark, so white icons read on any picture).
inline constexpr engine::Color kControl{0.22f, 0.22f, 0.25f, 1};
inline constexpr engine::Color kControlOnPicture{0, 0, 0, 0.45f};
inline constexpr engine::Color kAccent{1.0f, 0.80f, 0.16f, 1};
inline constexpr engine::Color kOnAccent{0.08f, 0.08f, 0.08f, 1};
inline constexpr engine::Color kText{1, 1, 1, 1};
inline constexpr engine::Color kTextDim{0.74f, 0.74f, 0.78f, 1};
inline constexpr engine::Color kDisabled{0.45f, 0.45f, 0.48f, 0.7f};
inline constexpr engine::Color kDanger{0.90f, 0.26f, 0.24f, 1};
inline constexpr engine::Color kToast{0.12f, 0.12f, 0.14f, 0.94f};
}  // namespace Palette

namespace Size {
inline constexpr float kTitle = 52;
inline constexpr float kBody = 38;
inline constexpr float kCaption = 32;
// No text on the screen is drawn smaller.
inline constexpr float kMinText = 30;
inline constexpr float kRadius = 28;
inline constexpr float kSpacing = 24;
// Distance of controls from the screen's edges.
inline constexpr float kMargin = 40;
inline constexpr float kIconButton = 128;
inline constexpr float kButtonHeight = 120;
// Toasts stay clear of the camera screen's side column at the right edge.
inline constexpr float kToastWidth = 740;
}  // namespace Size

// Layout units in pixels of the device's screen.
inline float Units(float units) { return units * static_cast<float>(engine::Screen::height()) / 1920.0f; }
// A text size in layout units as the font size in pixels (at least one).
inline int TextPixels(float units) {
    const int pixels = static_cast<int>(Units(units) + 0.5f);
    return pixels < 1 ? 1 : pixels;
}

}  // namespace Velmorant::UI::Style
