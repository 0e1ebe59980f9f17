#include "capture/editor/aspect_ratio_toggle.h"

#include "engine/core/clone_map.h"
#include "engine/core/log.h"
#include "engine/gui/text.h"
#include "engine/gui/toggle.h"
#include "platform/cropper/image_cropper.h"

void AspectRatioToggle::Remap(const engine::CloneMap& map) {
    map.Remap(toggle);
    map.Remap(text);
}

void AspectRatioToggle::Start() {
    halfWidth_ = platform::ImageCropper::Instance().SelectionSize().x / 2;
    if (toggle) toggle->onValueChanged.Add(this, &AspectRatioToggle::Changed);
}

void AspectRatioToggle::OnEnable() {
    if (!defaultToggle || !toggle) return;
    engine::Log::Info("select");
    toggle->Select();
}

void AspectRatioToggle::Changed(bool on) {
    engine::Log::Info("toggle - " + gameObject().name() + " value - " + (on ? "True" : "False"));
    if (!on) {
        if (text) text->color = inActiveColor;
        return;
    }
    if (text) text->color = activeColor;
    auto& cropper = platform::ImageCropper::Instance();
    // Noted before the screen first opened: the selection had no width yet.
    if (halfWidth_ <= 0) halfWidth_ = cropper.SelectionSize().x / 2;
    cropper.SetAspectRatioRange(aspectRatioMin, aspectRatioMax);
    // A free choice (no upper bound) starts from a square rather than a selection without height.
    const float ratio = aspectRatioMax > 0 ? aspectRatioMax : 1;
    cropper.SetSelection({0, 0}, {halfWidth_, halfWidth_ * ratio}, platform::ImageCropper::Pivot::None, true);
    cropper.ResetView();
}
