#pragma once
// What an expression condition watches and how it compares.

namespace FaceTracker {

// 1..23 index the tracker's action-unit values (value - 1); 24..26 read the mask's own rotation.
// 2, 9, 14 and 15 have no name but still index the tracker's values.
enum class ActionUnitType {
    None = 0,
    NoseWrinkles = 1,
    JawXPush = 3,
    JawDrop = 4,
    LowerLipDrop = 5,
    UpperLipDrop = 6,
    LipStretcherLeft = 7,
    LipCornerDepressor = 8,
    LeftOuterBrowRaiser = 10,
    LeftInnerBrowsRaiser = 11,
    LeftBrowLowerer = 12,
    LeftEyeClosed = 13,
    RotateEyesLeft = 16,
    RotateEyesDown = 17,
    LowerLipXPush = 18,
    LipStretcherRight = 19,
    RightOuterBrowRaiser = 20,
    RightInnerBrowRaiser = 21,
    RightBrowLowerer = 22,
    RightEyeClosed = 23,
    RotationX = 24,
    RotationY = 25,
    RotationZ = 26,
};

enum class ConditionType { None = 0, BiggerThan = 1, SmallerThan = 2 };

// One condition on one action unit; a value record, copied on every hand-over.
struct FaceAnimationAction {
    ActionUnitType Type = ActionUnitType::None;
    ConditionType Condition = ConditionType::None;
    float Value = 0;
    float ARkitValue = 0;

    bool IsActive(float value) const;
    bool IsARkitActionActive(float value) const;
};

}  // namespace FaceTracker
