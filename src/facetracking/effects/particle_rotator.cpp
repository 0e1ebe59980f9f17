/*
 * Saves a particle system's start rotation once, then rewrites it whenever the device orientation
 * changes.
 */
#include "facetracking/effects/particle_rotator.h"

#include "engine/core/clone_map.h"

namespace FaceTracker {

void ParticleRotator::Awake() {
    if (!effectParticle) return;
    auto& main = effectParticle->main;
    main.startRotation3D = true;
    startRotation = {main.startRotationX, main.startRotationY, main.startRotationZ};
    currentOrientation = OrientationNotifier::GetDeviceOrientation();
}

void ParticleRotator::Update() {
    VisageDeviceOrientation now = OrientationNotifier::GetDeviceOrientation();
    if (now == currentOrientation || !effectParticle) return;
    currentOrientation = now;
    constexpr float kDegToRad = 3.14159265358979f / 180;
    // Starts from the saved angle, not the current one, so turns never add up: from 0, landscape
    // left at 90 degrees gives about 1.571 radians, and portrait gives 0 again.
    float z = startRotation.z;
    if (now == VisageDeviceOrientation::LandscapeLeft) z += landscapeLeftAngle * kDegToRad;
    if (now == VisageDeviceOrientation::LandscapeRight) z += landscapeRightAngle * kDegToRad;
    auto& main = effectParticle->main;
    main.startRotationX = startRotation.x;
    main.startRotationY = startRotation.y;
    main.startRotationZ = z;
}

}  // namespace FaceTracker
