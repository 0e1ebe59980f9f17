/*
 * Keeps one disc in step with the brush. The colour and texture setters each switch the other's
 * sample off, so one kind is on show at a time. Showing and hiding share one routine handle, and
 * both stop a shrink still running before they touch the disc.
 */
#include "maskbuilder/drawing/brush_preview.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace MaskBuilder {

void BrushPreview::SetSize(float size) {
    if (!bg) return;
    const float s = std::isfinite(size) ? std::max(0.0f, size) : 0.0f;
    if (auto* rect = engine::AsRectTransform(bg->transform())) rect->SetSizeDelta({s, s});
}

// The sample is drawn opaque whatever the tool's alpha, so a faint brush still shows its colour.
void BrushPreview::SetColor(engine::Color color) {
    if (colorSample) {
        colorSample->color = engine::Color(color.r, color.g, color.b, 1);
        colorSample->gameObject().SetActive(true);
    }
    if (mask) mask->SetActive(false);
}

void BrushPreview::SetTexture(engine::Texture* texture) {
    if (textureSample) textureSample->texture = texture;
    if (mask) mask->SetActive(true);
    if (colorSample) colorSample->gameObject().SetActive(false);
}

void BrushPreview::Move(engine::Vector3 position) {
    if (!_brushPreview) return;
    engine::Vector3 p = _brushPreview->position();
    p.y = position.y;
    _brushPreview->SetPosition(p);
}

void BrushPreview::ShowPreview() {
    if (shrink_.running()) StopRoutine(shrink_);
    if (!_brushPreview) return;
    _brushPreview->SetLocalScale({1, 1, 1});
    _brushPreview->gameObject().SetActive(true);
}

void BrushPreview::HidePreview(bool force) {
    if (shrink_.running()) StopRoutine(shrink_);
    if (!_brushPreview) return;
    // With nothing visible to animate, or when forced, the disc goes at once and is left at full
    // scale.
    if (force || !gameObject().activeInHierarchy() || !_brushPreview->gameObject().activeInHierarchy()) {
        _brushPreview->SetLocalScale({1, 1, 1});
        _brushPreview->gameObject().SetActive(false);
        return;
    }
    shrink_ = StartRoutine(Shrink());
}

engine::Routine BrushPreview::Shrink() {
    const double start = engine::Time::time();
    // The disc is tested again after each frame's wait, since it may be destroyed meanwhile.
    while (_brushPreview) {
        const double elapsed = engine::Time::time() - start;
        if (elapsed >= kShrinkTime) break;
        // Falls evenly from 1 to 0.5: after 0.15 s of the 0.3 s, k is 1 - 0.5 * 0.5 = 0.75.
        const float k = 1 - 0.5f * std::clamp(static_cast<float>(elapsed / kShrinkTime), 0.0f, 1.0f);
        _brushPreview->SetLocalScale({k, k, 1});
        co_await engine::NextFrame{};
    }
    if (_brushPreview) _brushPreview->gameObject().SetActive(false);
}

void BrushPreview::OnDisable() {
    if (shrink_.running()) StopRoutine(shrink_);
}

}  // namespace MaskBuilder
