/*
 * Links each face part to the field that stores its choice, so code that works on any part can
 * read or write it through one switch.
 */
#include "avatars/builder/face_config.h"

namespace Velmorant::Avatars {

int64_t* FaceConfig::OptionField(FacePart part) {
    switch (part) {
        case FacePart::Face: return &faceForm;
        case FacePart::Eyes: return &eyesOption;
        case FacePart::Eyebrows: return &eyebrowsOption;
        case FacePart::Nose: return &noseOption;
        case FacePart::Ears: return &earsOption;
        case FacePart::Lips: return &lipsOption;
        case FacePart::Presets: return &preset;
        case FacePart::Morphs: return &morph;
        default: return nullptr;
    }
}

int64_t FaceConfig::GetOptionID(FacePart part) const {
    // The cast only lets this const getter share the switch above; the field is read here, not
    // written.
    const int64_t* field = const_cast<FaceConfig*>(this)->OptionField(part);
    return field ? *field : -1;
}

}  // namespace Velmorant::Avatars
