/*
 * Looks up the value range of a face-tracking action unit and turns action unit, condition and
 * effect types into text. Ranges come from a fixed table indexed by the enum's number, while names
 * come from switches that repeat the enumerators' spelling. Neither kind of lookup fails on a
 * number it does not know: the range falls back to a value-initialised ActionUnitRange and the
 * name to the number in decimal. There is no mutable state, and the functions do not depend on one
 * another.
 */
#include "facetracking/calibration/action_unit_ranges.h"

#include <array>

namespace FaceTracker {
namespace {

// Entry i belongs to the action unit numbered i + 1, so the order here must follow the enum's
// numbers; inserting or moving a row shifts the ranges of other units.
constexpr std::array<ActionUnitRange, 23> kRanges{{
    {-0.6525f, 1.3721f}, {-4.9216f, 1.8451f}, {-1.217f, 1.2026f},  {-0.6408f, 2.4882f}, {-0.3261f, 1.3913f},
    {-0.9334f, 1.0932f}, {-1.655f, 1.9314f},  {-1.9443f, 4.5349f}, {-7.1489f, 2.1579f}, {-0.3578f, 0.4636f},
    {-1.4771f, 1.9662f}, {-0.83f, 0.7603f},   {-0.6048f, 1.9024f}, {-0.2212f, 0.5808f}, {-1.4561f, 0.7636f},
    {-0.1098f, 0.0975f}, {-0.501f, 0.51f},    {-2.3123f, 2.2299f}, {-1.7865f, 2.0402f}, {-0.36f, 0.4903f},
    {-1.6252f, 2.0346f}, {-0.8041f, 0.8046f}, {-0.5256f, 1.7879f},
}};

}  // namespace

ActionUnitRange ActionUnitsMinMax(ActionUnitType type) {
    const int unit = static_cast<int>(type);
    // Numbers start at 1, so unit 3 reads kRanges[2], which is {-1.217, 1.2026}; 0, negative
    // numbers and those above 23 fall through.
    if (unit >= 1 && unit <= static_cast<int>(kRanges.size())) return kRanges[unit - 1];
    return {};
}

std::string ActionUnitTypeName(ActionUnitType type) {
    // With no default case, compilers that check switches over enums can warn when an enumerator
    // has no name here.
    switch (type) {
        case ActionUnitType::None: return "None";
        case ActionUnitType::NoseWrinkles: return "NoseWrinkles";
        case ActionUnitType::JawXPush: return "JawXPush";
        case ActionUnitType::JawDrop: return "JawDrop";
        case ActionUnitType::LowerLipDrop: return "LowerLipDrop";
        case ActionUnitType::UpperLipDrop: return "UpperLipDrop";
        case ActionUnitType::LipStretcherLeft: return "LipStretcherLeft";
        case ActionUnitType::LipCornerDepressor: return "LipCornerDepressor";
        case ActionUnitType::LeftOuterBrowRaiser: return "LeftOuterBrowRaiser";
        case ActionUnitType::LeftInnerBrowsRaiser: return "LeftInnerBrowsRaiser";
        case ActionUnitType::LeftBrowLowerer: return "LeftBrowLowerer";
        case ActionUnitType::LeftEyeClosed: return "LeftEyeClosed";
        case ActionUnitType::RotateEyesLeft: return "RotateEyesLeft";
        case ActionUnitType::RotateEyesDown: return "RotateEyesDown";
        case ActionUnitType::LowerLipXPush: return "LowerLipXPush";
        case ActionUnitType::LipStretcherRight: return "LipStretcherRight";
        case ActionUnitType::RightOuterBrowRaiser: return "RightOuterBrowRaiser";
        case ActionUnitType::RightInnerBrowRaiser: return "RightInnerBrowRaiser";
        case ActionUnitType::RightBrowLowerer: return "RightBrowLowerer";
        case ActionUnitType::RightEyeClosed: return "RightEyeClosed";
        case ActionUnitType::RotationX: return "RotationX";
        case ActionUnitType::RotationY: return "RotationY";
        case ActionUnitType::RotationZ: return "RotationZ";
    }
    // Reached by a value that matches no case above: 99 cast to the enum gives "99".
    return std::to_string(static_cast<int>(type));
}

std::string ConditionTypeName(ConditionType type) {
    switch (type) {
        case ConditionType::None: return "None";
        case ConditionType::BiggerThan: return "BiggerThan";
        case ConditionType::SmallerThan: return "SmallerThan";
    }
    return std::to_string(static_cast<int>(type));
}

std::string EffectTypeName(EffectType type) {
    switch (type) {
        case EffectType::None: return "None";
        case EffectType::ActivateObject: return "ActivateObject";
        case EffectType::StartParticle: return "StartParticle";
        case EffectType::StartAudio: return "StartAudio";
        case EffectType::AnimationTrigger: return "AnimationTrigger";
        case EffectType::Prefab: return "Prefab";
        case EffectType::LayerCallback: return "LayerCallback";
    }
    return std::to_string(static_cast<int>(type));
}

}  // namespace FaceTracker
