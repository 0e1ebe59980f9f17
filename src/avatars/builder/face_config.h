#pragma once
// The user's current face choice: the preset, the base form, a shape per face part and the morph
// blended in. Ids are indices of the face options' lists (a morph index for a morph preset).

#include <cstdint>
#include <string>
#include <vector>

#include "avatars/builder/face_parts.h"

namespace Velmorant::Avatars {

struct FaceConfig {
    int64_t preset = 0;
    bool presetIsMorph = false;
    int64_t faceForm = 0;
    float faceFormValue = 0;
    std::vector<std::string> extraBS;
    std::vector<float> extraBSVals;
    int64_t eyesOption = 0;
    float eyesOptionValue = 0;
    int64_t eyebrowsOption = 0;
    float eyebrowsOptionValue = 0;
    int64_t earsOption = 0;
    float earsOptionValue = 0;
    int64_t noseOption = 0;
    float noseOptionValue = 0;
    int64_t lipsOption = 0;
    float lipsOptionValue = 0;
    int64_t morph = -1;
    float morphVal = 0;

    // The field holding a part's choice: face, eyes, eyebrows, nose, ears, lips, presets, morphs;
    // null for any other part.
    int64_t* OptionField(FacePart part);
    // That field's value, -1 for a part without one.
    int64_t GetOptionID(FacePart part) const;
};

}  // namespace Velmorant::Avatars
