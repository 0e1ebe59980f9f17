/*
 * Listens to the orientation notifier while enabled and adds a quarter turn to the remembered
 * angle in landscape.
 */
#include "ui/layout/ui_orientator.h"

#include <cmath>

#include "engine/core/game_object.h"

void UIOrientator::OnEnable() {
    OrientationNotifier* notifier = OrientationNotifier::Instance();
    notifier_ = notifier;
    if (notifier) notifier->OnOrientationChanged.Add(this, &UIOrientator::Apply);
    // Taken at the first enable only; a later one could find the element already turned and add
    // the turn twice.
    if (!remembered_) {
        remembered_ = true;
        rectTransform = engine::AsRectTransform(transform());
        if (rectTransform) {
            // Brings the angle into 0 to 360: -90 becomes 270.
            const float z = std::fmod(rectTransform->localEulerAngles().z, 360.0f);
            defaultRotation = z < 0 ? z + 360 : z;
        }
    }
    // Catches up with turns made while the element was disabled and not listening.
    if (notifier) Apply(notifier->CurrOrientation);
}

void UIOrientator::OnDisable() {
    if (notifier_) notifier_->OnOrientationChanged.Remove(this, &UIOrientator::Apply);
    notifier_.reset();
}

void UIOrientator::Apply(FaceTracker::VisageDeviceOrientation orientation) {
    if (!rectTransform) return;
    using O = FaceTracker::VisageDeviceOrientation;
    const float turn = orientation == O::LandscapeLeft ? -90.0f : orientation == O::LandscapeRight ? 90.0f : 0.0f;
    const engine::Vector3 e = rectTransform->localEulerAngles();
    rectTransform->SetLocalEulerAngles({e.x, e.y, defaultRotation + turn});
}
