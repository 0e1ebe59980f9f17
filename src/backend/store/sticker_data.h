#pragma once
// The per-model settings of a 3D sticker, stored as "StickerData.json" beside its model (and in the
// layer folders of masks). Its presence marks a downloaded 3D object as stored.
//
// While the 3D-sticker scene edits a model the record also holds the loader it edits; its setters
// then move the model's wrapper and raise the change events the panels and the preview camera
// follow. Readers apply a stored record by its version: 2 sets `finalRotation` as world Euler
// angles, 1 adds orientation x (unless it is exactly +-90) and y to the model's local rotation.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/data/json_fields.h"
#include "engine/data/json_math.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "backend/store/sticker_animation.h"

namespace Sticker3D {

class StickerLoader;

struct StickerData {
    static constexpr float MinScale = 0.01f;
    static constexpr float MaxScale = 2.0f;
    static constexpr const char* kFileName = "StickerData.json";

    engine::Event<> OnScaleChanged;
    engine::Event<engine::Vector3> OnOffsetChanged;
    engine::Event<engine::Vector3> OnOrientationChanged;

    int32_t stiackerDataVersion = 1;  // 2 once finalRotation holds the model's world rotation
    engine::Ref<engine::GameObject> boundCube;  // gizmo kept on the model's box, when set
    engine::Vector3 orientation;                 // degrees, from the 90-degree turn buttons
    engine::Vector3 finalRotation;               // world Euler angles in degrees at save time
    engine::Vector3 scale{1, 1, 1};              // local scale of the model's wrapper
    engine::Vector3 offset;                      // world position of the model's wrapper
    std::vector<StickerAnimation> animations;    // one per clip of the loaded model
    StickerLoader* stickerLoader = nullptr;      // the model this record edits; not owned
    std::string selectedAnim;                    // the clip that plays by default
    std::string animation;                       // overrides selectedAnim for readers that honour it
    ENGINE_FIELDS(StickerData, stiackerDataVersion, orientation, finalRotation, scale, offset, selectedAnim,
                  animation)

    StickerData() = default;
    // Keeps the loader; one record per clip, the first on.
    explicit StickerData(StickerLoader& loader);

    // Setters: store, move the wrapper when one is loaded, raise the event. Non-finite values are
    // ignored (logged).
    void Orientation(const engine::Vector3& value);
    void FinalRotation(const engine::Vector3& value);
    // Applies the fit rule (box between MinScale and MaxScale) to the loaded wrapper.
    void Scale(const engine::Vector3& value);
    void Offset(const engine::Vector3& value);

    std::vector<StickerAnimation>& Animations() { return animations; }
    int getCurrVersion() const { return stiackerDataVersion; }
    StickerLoader* GetStickerLoader() const { return stickerLoader; }
    void ApplyChangesToModel(StickerLoader*) {}

    void UpdateBoundingBox();
    // World box of the loader's renderers; a zero box at the wrapper (or the origin) without any.
    engine::Bounds GetBoundingBox() const;
    void PlayAnimation(const StickerAnimation& clip);
    void PlayeAnimation(const std::string& name);
    void StopAnimation();
    // Takes the wrapper's world rotation as finalRotation and makes the record version 2.
    void getActualRotation();

private:
    engine::GameObject* Wrapper() const;
};

}  // namespace Sticker3D
