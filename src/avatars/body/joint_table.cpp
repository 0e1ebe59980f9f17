/*
 * Translates between joint names and the numbers that index the orientation table. Most numbers
 * are simply positions in one array; a few twist joints have explicit numbers beyond it. Both
 * directions try the array first and then the extras, by linear search where a name is given.
 */
#include "avatars/body/joint_table.h"

#include <array>

namespace Velmorant::Avatars::JointIndices {
namespace {

// The order is the numbering: Root is 0, Head 51 and RightHandThumbEnd 90. Inserting or moving a
// name shifts the numbers after it, and stored tables would then address the wrong joints. With
// the size fixed, a surplus name fails to compile, while a missing one leaves an empty entry at
// the end that Of would match for an empty name.
constexpr std::array<std::string_view, 91> kJoints = {
    "Root", "Hips",
    "LeftUpLeg", "LeftLeg", "LeftFoot", "LeftToes", "LeftToesEnd",
    "RightUpLeg", "RightLeg", "RightFoot", "RightToes", "RightToesEnd",
    "Spine1", "Spine2", "Spine3", "Spine4", "Spine5", "Spine6", "Spine7",
    "LeftShoulder1", "LeftArm", "LeftForearm", "LeftHand",
    "LeftHandIndexStart", "LeftHandIndex1", "LeftHandIndex2", "LeftHandIndex3", "LeftHandIndexEnd",
    "LeftHandMidStart", "LeftHandMid1", "LeftHandMid2", "LeftHandMid3", "LeftHandMidEnd",
    "LeftHandPinkyStart", "LeftHandPinky1", "LeftHandPinky2", "LeftHandPinky3", "LeftHandPinkyEnd",
    "LeftHandRingStart", "LeftHandRing1", "LeftHandRing2", "LeftHandRing3", "LeftHandRingEnd",
    "LeftHandThumbStart", "LeftHandThumb1", "LeftHandThumb2", "LeftHandThumbEnd",
    "Neck1", "Neck2", "Neck3", "Neck4",
    "Head", "Jaw", "Chin", "LeftEye", "LeftEyeLowerLid", "LeftEyeUpperLid", "LeftEyeball", "Nose",
    "RightEye", "RightEyeLowerLid", "RightEyeUpperLid", "RightEyeball",
    "RightShoulder1", "RightArm", "RightForearm", "RightHand",
    "RightHandIndexStart", "RightHandIndex1", "RightHandIndex2", "RightHandIndex3", "RightHandIndexEnd",
    "RightHandMidStart", "RightHandMid1", "RightHandMid2", "RightHandMid3", "RightHandMidEnd",
    "RightHandPinkyStart", "RightHandPinky1", "RightHandPinky2", "RightHandPinky3", "RightHandPinkyEnd",
    "RightHandRingStart", "RightHandRing1", "RightHandRing2", "RightHandRing3", "RightHandRingEnd",
    "RightHandThumbStart", "RightHandThumb1", "RightHandThumb2", "RightHandThumbEnd",
};

// A joint whose number lies outside the unbroken run of the array.
struct Extra {
    int number;
    std::string_view name;
};
constexpr Extra kExtras[] = {
    {101, "LeftForearmTwist"}, {102, "RightForearmTwist"}, {111, "LeftUpLegTwist"}, {112, "RightUpLegTwist"}};

}  // namespace

// Case counts: "Head" gives 51, "head" gives Invalid.
int Of(std::string_view name) {
    for (size_t i = 0; i < kJoints.size(); ++i)
        if (kJoints[i] == name) return static_cast<int>(i);
    for (const Extra& extra : kExtras)
        if (extra.name == name) return extra.number;
    return Invalid;
}

std::string_view NameOf(int number) {
    // The sign is tested before the cast, since -1 as size_t would be a huge index. 95 passes
    // through both lookups and yields an empty name, 101 yields "LeftForearmTwist".
    if (number >= 0 && number < static_cast<int>(kJoints.size())) return kJoints[static_cast<size_t>(number)];
    for (const Extra& extra : kExtras)
        if (extra.number == number) return extra.name;
    return {};
}

}  // namespace Velmorant::Avatars::JointIndices
