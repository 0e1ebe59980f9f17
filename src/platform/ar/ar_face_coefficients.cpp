/*
 * Stores one weight per face coefficient in a vector that runs parallel to the name list. Reads
 * and writes by name go through IndexOf, which turns the name into the position shared by both.
 * The vector is sized from Names() when a component is constructed, so a name added to the list
 * gets its slot, starting at 0, without further changes.
 */
#include "platform/ar/ar_face_coefficients.h"

#include <algorithm>

namespace platform::ar {

const std::vector<std::string>& ARFaceCoefficients::Names() {
    // Built on first use, so it is ready even when a component is constructed during static
    // initialisation. The order decides which slot a name has.
    static const std::vector<std::string> names = {
        "browDownLeft", "browDownRight", "browInnerUp", "browOuterUpLeft", "browOuterUpRight", "cheekPuff",
        "cheekSquintLeft", "cheekSquintRight", "eyeBlinkLeft", "eyeBlinkRight", "eyeLookDownLeft",
        "eyeLookDownRight", "eyeLookInLeft", "eyeLookInRight", "eyeLookOutLeft", "eyeLookOutRight", "eyeLookUpLeft",
        "eyeLookUpRight", "eyeSquintLeft", "eyeSquintRight", "eyeWideLeft", "eyeWideRight", "jawForward", "jawLeft",
        "jawOpen", "jawRight", "mouthClose", "mouthDimpleLeft", "mouthDimpleRight", "mouthFrownLeft",
        "mouthFrownRight", "mouthFunnel", "mouthLeft", "mouthLowerDownLeft", "mouthLowerDownRight",
        "mouthPressLeft", "mouthPressRight", "mouthPucker", "mouthRight", "mouthRollLower", "mouthRollUpper",
        "mouthShrugLower", "mouthShrugUpper", "mouthSmileLeft", "mouthSmileRight", "mouthStretchLeft",
        "mouthStretchRight", "mouthUpperUpLeft", "mouthUpperUpRight", "noseSneerLeft", "noseSneerRight",
        "tongueOut"};
    return names;
}

namespace {
// Signed so that -1 can mean not found; both callers must test for it before casting to size_t.
// The match is exact, including case.
std::ptrdiff_t IndexOf(const std::string& name) {
    const auto& names = ARFaceCoefficients::Names();
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : it - names.begin();
}
}  // namespace

float ARFaceCoefficients::value(const std::string& name) const {
    const auto i = IndexOf(name);
    return i < 0 ? 0.0f : values_[static_cast<size_t>(i)];
}

void ARFaceCoefficients::Set(const std::string& name, float v) {
    const auto i = IndexOf(name);
    // The weight is stored as given, without clamping.
    if (i >= 0) values_[static_cast<size_t>(i)] = v;
}

}  // namespace platform::ar
