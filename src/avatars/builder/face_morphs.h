#pragma once
// Morphs: whole-face shapes with textures of their own, used as a preset or blended over the face
// by the morph slider. When the preset is itself a morph it gives way as the blended one rises
// (preset weight 1 - v). The table comes from the scene, indexed by morph id.

#include <string>
#include <vector>

#include "avatars/builder/face_config.h"
#include "avatars/builder/face_weights.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace Velmorant::Avatars {

struct MorphTable {
    std::vector<std::string> morphNmaes;        // display names, and the names of their texture sets
    std::vector<std::string> morphBS;           // the morph's blendshape
    std::vector<std::string> morphBSEyes;       // an extra blendshape on the eye meshes, or empty
    std::vector<std::string> morphBSEyelashes;  // an extra blendshape on the eyelash mesh, or empty
    std::vector<engine::Ref<engine::GameObject>> MorphAccessories;  // an accessory template, or none

    int GetMorphCount() const { return static_cast<int>(morphNmaes.size()); }
    bool Has(int64_t id) const { return id >= 0 && id < GetMorphCount(); }
    // Entry `id` of a list, empty outside it.
    static const std::string& At(const std::vector<std::string>& list, int64_t id);
    // The morph's accessory template; none outside the table or without one.
    engine::GameObject* GetMorphAccessory(int64_t id) const;
    // Morphs 7 and 8 take the face's morph textures away instead of blending their own.
    static bool DropsTextures(int64_t id) { return id == 7 || id == 8; }
};

class FaceMorphs {
public:
    FaceMorphs(const MorphTable& table, FaceConfig& config, FaceWeights& face)
        : table_(table), config_(config), face_(face) {}

    // The morph preset's blendshapes at 100 (1 - sliderValue); its eye blendshape too.
    void ApplyMorphPreset(int64_t id, float sliderValue);
    // Clears the applied morph preset's blendshapes.
    void UndoMorphPreset();
    // The preset morph at 100 (1 - val), while the blended morph is at val.
    void UpdateMorphPresetVal(float val);
    // The blended morph at 100 v on every mesh (eyes and eyelashes off the face), and the preset
    // morph giving way when the preset is a morph.
    void SetMorphWeight(int64_t id, float v);
    // The morphs the morph panel lists: all but the one that is the preset.
    std::vector<int64_t> ListedMorphs() const;

private:
    void SetPresetMorph(int64_t id, float weight);

    const MorphTable& table_;
    FaceConfig& config_;
    FaceWeights& face_;
};

}  // namespace Velmorant::Avatars
