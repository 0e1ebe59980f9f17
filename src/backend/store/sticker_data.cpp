/*
 * Holds the edits of a 3D sticker and mirrors them onto the model's wrapper while one is loaded.
 * Each vector setter first drops a non-finite value, then stores it and moves the wrapper. All but
 * the final rotation end by raising a change event. Before the loader has a model, values are just
 * stored. Bounds, playback and the rotation taken at save time are read from or passed to the
 * loader, which must outlive its use here.
 */
#include "backend/store/sticker_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "backend/sticker_loading_tool.h"
#include "engine/core/log.h"
#include "backend/store/sticker_loader.h"

namespace Sticker3D {
namespace {

bool Finite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(const engine::Vector3& v) {
    // The longest float %g prints has 12 characters, as in "-3.40282e+38", so three of them, the
    // punctuation and the terminator need 43 bytes.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "(%g, %g, %g)", v.x, v.y, v.z);
    return buffer;
}

// True means the setter must return before it stores anything, so one NaN reaches neither the
// record nor the wrapper.
bool Refused(const char* what, const engine::Vector3& v) {
    if (Finite(v)) return false;
    engine::Log::Warning(std::string("Ignored a non-finite ") + what + ": " + Text(v));
    return true;
}

}  // namespace

StickerData::StickerData(StickerLoader& loader) : stickerLoader(&loader) {
    for (const auto& clip : loader.Animations()) {
        if (!clip) continue;
        animations.emplace_back(clip->name(), clip->name());
        // The size is taken after the append, so a skipped null clip does not use up the first
        // place: null, A, B turns A on.
        animations.back().isOn = animations.size() == 1;
    }
}

engine::GameObject* StickerData::Wrapper() const { return stickerLoader ? stickerLoader->LoadedObject() : nullptr; }

void StickerData::Orientation(const engine::Vector3& value) {
    if (Refused("orientation", value)) return;
    orientation = value;
    engine::Log::Info("Orientation: " + Text(value));
    if (auto* wrapper = Wrapper()) wrapper->transform().SetEulerAngles(value);
    OnOrientationChanged.Raise(value);
}

// Sets the same wrapper angles as the orientation setter, so the later call of the two decides the
// pose. No event is raised.
void StickerData::FinalRotation(const engine::Vector3& value) {
    if (Refused("final rotation", value)) return;
    finalRotation = value;
    if (auto* wrapper = Wrapper()) wrapper->transform().SetEulerAngles(value);
}

void StickerData::Scale(const engine::Vector3& value) {
    if (Refused("scale", value)) return;
    scale = value;
    if (auto* wrapper = Wrapper()) {
        wrapper->transform().SetLocalScale(value);
        const float ratio =
            StickerLoadingTool::getFitRatio(wrapper->transform(), MinScale, MaxScale, boundCube.get(), true);
        engine::Log::Info("ratio: " + std::to_string(ratio));
        engine::Log::Info("New scale: " + Text(scale));
        // The stored scale follows the fitted wrapper: a requested 4 with a ratio of 0.5 leaves 2
        // in both. This comes before the event, which carries no value.
        if (ratio != 1) {
            wrapper->transform().SetLocalScale(wrapper->transform().localScale() * ratio);
            scale = wrapper->transform().localScale();
        }
    }
    OnScaleChanged.Raise();
}

void StickerData::Offset(const engine::Vector3& value) {
    if (Refused("offset", value)) return;
    offset = value;
    engine::Log::Info("Offset: " + Text(value));
    if (auto* wrapper = Wrapper()) wrapper->transform().SetPosition(value);
    OnOffsetChanged.Raise(value);
}

void StickerData::UpdateBoundingBox() {
    auto* wrapper = Wrapper();
    if (boundCube && wrapper)
        StickerLoadingTool::getFitRatio(wrapper->transform(), MinScale, MaxScale, boundCube.get(), true);
}

engine::Bounds StickerData::GetBoundingBox() const {
    // Inverted start limits let the first renderer's box replace them on every axis.
    constexpr float kLarge = std::numeric_limits<float>::max();
    engine::Vector3 lo{kLarge, kLarge, kLarge}, hi{-kLarge, -kLarge, -kLarge};
    bool any = false;
    if (stickerLoader)
        for (const auto& renderer : stickerLoader->Renderers()) {
            if (!renderer) continue;
            const engine::Bounds b = renderer->bounds();
            const engine::Vector3 mn = b.min(), mx = b.max();
            lo = {std::min(lo.x, mn.x), std::min(lo.y, mn.y), std::min(lo.z, mn.z)};
            hi = {std::max(hi.x, mx.x), std::max(hi.y, mx.y), std::max(hi.z, mx.z)};
            any = true;
        }
    // Without a renderer the limits are still inverted and their difference would overflow to
    // minus infinity.
    if (!any) {
        auto* wrapper = Wrapper();
        return engine::Bounds(wrapper ? wrapper->transform().position() : engine::Vector3{}, engine::Vector3{});
    }
    // Boxes spanning -1 to 1 and 0 to 3 on x give centre 1 and size 4.
    return engine::Bounds(lo + (hi - lo) * 0.5f, hi - lo);
}

void StickerData::PlayAnimation(const StickerAnimation& clip) { PlayeAnimation(clip.sourceAnimName); }

void StickerData::PlayeAnimation(const std::string& name) {
    if (stickerLoader) stickerLoader->PlayAnimation(name);
    // Kept even without a loader, since this field is saved with the record. Stopping leaves it as
    // it is.
    selectedAnim = name;
}

void StickerData::StopAnimation() {
    if (stickerLoader) stickerLoader->StopAnimation();
}

void StickerData::getActualRotation() {
    auto* wrapper = Wrapper();
    // Without a wrapper the version stays too, because version 2 promises a measured world
    // rotation.
    if (!wrapper) return;
    finalRotation = wrapper->transform().eulerAngles();
    stiackerDataVersion = 2;
}

}  // namespace Sticker3D
