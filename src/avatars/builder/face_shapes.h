#pragma once
// The weights of the face choices that need no download: a preset's own blendshapes, base forms
// by gender and the shapes of eyes, nose, ears and lips. Before an entry of a kind is applied the
// blendshapes of the one applied last are set to 0; the choice is stored in the face config.

#include <cstdint>

#include "avatars/builder/face_config.h"
#include "avatars/builder/face_options.h"
#include "avatars/builder/face_weights.h"

namespace Velmorant::Avatars {

class FaceShapes {
public:
    FaceShapes(const FaceOptions& options, FaceConfig& config, FaceWeights& face)
        : options_(options), config_(config), face_(face) {}

    // 2 for a morph preset, else the preset's g; -1 for a preset id outside the list.
    int GetGender() const;

    // Clears the weights of the applied list preset (a morph preset is the morph panel's).
    void UndoCurrentListPreset();
    // Sets the weights of preset `id` when it is in the list.
    void ApplyPresetWeights(int64_t id);

    // Base forms: the previous form's names for the gender now cleared, the new form applied
    // (gender 2: half the male and half the female weights, summed by name); faceForm = id always.
    void SetFaceOption(int64_t id);
    void UndoCurrentOption();

    // Part shapes: eyes, nose, ears and lips store the choice; other parts apply and store nothing.
    void SetFacePartOption(int64_t id, FacePart part);
    void UndoCurrentPartOption(FacePart part);

private:
    void SetAll(const std::vector<std::string>& names, const std::vector<float>& fractions);
    void ClearAll(const std::vector<std::string>& names);

    const FaceOptions& options_;
    FaceConfig& config_;
    FaceWeights& face_;
};

}  // namespace Velmorant::Avatars
