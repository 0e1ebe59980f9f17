#pragma once
// Turns the user's face choices into blendshape weights on the editable head and remembers them
// in the current FaceConfig. Presets and morph presets are asynchronous: they await the preset's
// texture set (downloaded on first use) before the face material is made.
//
// A preset's completion may come after a newer choice or after the head went: each choice takes a
// request number and the opening it belongs to, and a stale completion puts nothing on the face
// (what it loaded is destroyed) and reports Stale, so its caller hides only what it showed.
// Await the presets from a routine hosted by this component, so they stop with it.

#include <cstdint>
#include <functional>
#include <memory>

#include "avatars/builder/face_config.h"
#include "avatars/builder/face_morphs.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/face_preset_material.h"
#include "avatars/builder/face_shapes.h"
#include "avatars/builder/face_weights.h"
#include "engine/core/component.h"
#include "engine/core/task.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace Velmorant::Avatars {

class AvatarFaceBuilderController;

enum class PresetResult { Applied, Failed, Stale };

class FaceBuilderController : public engine::Component {
public:
    // The editable head as the head template's copy gives it.
    struct Head {
        engine::Ref<engine::GameObject> object;
        FaceWeights* weights = nullptr;  // lives as long as `object`
        std::function<void(engine::Material*)> setFaceMaterial;
    };

    // Scene settings.
    std::function<Head()> makeHead;
    engine::Ref<engine::Material> materialPreset;
    MorphTable morphs;
    // The morph slider's value, 0 without a slider.
    std::function<float()> morphSliderValue;
    // A new head was made (its history starts from its weights).
    std::function<void(FaceWeights&)> onFaceCreated;
    // The morphs panel: a morph preset's accessory on (true when one is), or the accessory off.
    std::function<bool(int64_t)> spawnMorphPresetAcc;
    std::function<void()> destroyMorphPresetAcc;

    // The head's blendshape that takes its ears away, for an accessory that covers them.
    static constexpr const char* kNoEars = "shape_ears_no_ears";

    static FaceConfig& currentConfig();

    void CreateFace();
    void DestroyFace();
    bool HasFace() const;
    FaceWeights* GetCurrentFace() const { return HasFace() ? head_.weights : nullptr; }
    // The head's own controller (materials, colours); none without a head.
    AvatarFaceBuilderController* GetCurrentHead() const;
    engine::Material* GetFaceMaterial() const { return material_.currentFaceMat(); }

    engine::Task<PresetResult> SetPreset(int64_t presetID);
    engine::Task<PresetResult> SetMorphAsPreset(int64_t morphID);
    void UndoCurrentPreset();

    int GetGender() const;
    void SetFaceOption(int64_t optionID);
    void SetFacePartOption(int64_t optionID, FacePart type);
    void SetMorph(int64_t id) { currentConfig().morph = id; }
    void SetMorphVal(float val);
    void UpdateMorphPresetVal(float val);
    // The blended morph at v (the preset morph giving way), and the morphs the morph panel lists.
    void SetMorphWeight(int64_t id, float v) { Morphs().SetMorphWeight(id, v); }
    std::vector<int64_t> ListedMorphs() { return Morphs().ListedMorphs(); }
    // Every mesh's blendshape of that name at 100 val.
    void SetBSValue(std::string_view bsName, float val);

    void OnDestroy() override { DestroyFace(); }
    std::string typeName() const override { return "FaceBuilderController"; }

private:
    engine::Task<PresetResult> FinishPreset(int64_t id, bool isMorph);
    FaceShapes Shapes();
    FaceMorphs Morphs();

    Head head_;
    FacePresetMaterial material_;
    uint64_t request_ = 0;
    uint64_t opening_ = 0;
};

}  // namespace Velmorant::Avatars
