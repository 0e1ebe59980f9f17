/*
 * Looks up a morph id in the scene's table and writes the blendshapes found there to the head. The
 * preset and the blended morph are written separately, but moving the blended one also rewrites
 * the preset, so the two weights stay tied. Ids outside the table change nothing.
 */
#include "avatars/builder/face_morphs.h"

#include "engine/core/game_object.h"

namespace Velmorant::Avatars {

// The shared empty string lets a reference be returned for an id past the end of a list, which can
// happen when a list is shorter than the name list that `Has` checks.
const std::string& MorphTable::At(const std::vector<std::string>& list, int64_t id) {
    static const std::string kNone;
    return id >= 0 && id < static_cast<int64_t>(list.size()) ? list[static_cast<size_t>(id)] : kNone;
}

engine::GameObject* MorphTable::GetMorphAccessory(int64_t id) const {
    return id >= 0 && id < static_cast<int64_t>(MorphAccessories.size()) ? MorphAccessories[static_cast<size_t>(id)].get()
                                                                          : nullptr;
}

void FaceMorphs::SetPresetMorph(int64_t id, float weight) {
    if (!table_.Has(id)) return;
    if (const std::string& bs = MorphTable::At(table_.morphBS, id); !bs.empty()) face_.SetBSValues(bs, weight);
    if (const std::string& eyes = MorphTable::At(table_.morphBSEyes, id); !eyes.empty()) face_.SetBSValues(eyes, weight);
}

void FaceMorphs::ApplyMorphPreset(int64_t id, float sliderValue) { SetPresetMorph(id, 100 * (1 - sliderValue)); }

void FaceMorphs::UndoMorphPreset() {
    if (config_.presetIsMorph) SetPresetMorph(config_.preset, 0);
}

void FaceMorphs::UpdateMorphPresetVal(float val) {
    if (config_.presetIsMorph) SetPresetMorph(config_.preset, 100 * (1 - val));
}

// With a morph preset, v = 0.25 puts this morph at 25 and the preset at 75. The preset is written
// last, so it would win if both were the same morph; `ListedMorphs` leaves that one out.
void FaceMorphs::SetMorphWeight(int64_t id, float v) {
    if (!table_.Has(id)) return;
    if (const std::string& bs = MorphTable::At(table_.morphBS, id); !bs.empty()) face_.SetBSValues(bs, 100 * v);
    for (const auto* list : {&table_.morphBSEyes, &table_.morphBSEyelashes})
        if (const std::string& extra = MorphTable::At(*list, id); !extra.empty()) face_.SetBSValuesOffFace(extra, 100 * v);
    UpdateMorphPresetVal(v);
}

std::vector<int64_t> FaceMorphs::ListedMorphs() const {
    std::vector<int64_t> out;
    for (int64_t id = 0; id < table_.GetMorphCount(); ++id)
        if (!(config_.presetIsMorph && config_.preset == id)) out.push_back(id);
    return out;
}

}  // namespace Velmorant::Avatars
