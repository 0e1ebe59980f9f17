/*
 * Turns each batch of face changes into updated and removed events by slot, and keeps a list of
 * coefficients in step with text fields. A slot is the face's position in the batch, not an
 * identity that lasts between batches. The two controllers share no state.
 */
#include "arworld/ar_face_path.h"

#include <charconv>

#include "engine/core/per_run.h"

namespace FaceTracker {

void ARKitFaceesController::Awake() {
    facesUpdatedThisFrame.fill(false);
    manager_ = GetComponent<platform::ar::ARFaceManager>();
    if (!manager_) return;
    manager_->requestedMaximumFaceCount = MaximumFaces;
    manager_->facesChanged.Add(this, &ARKitFaceesController::FacesChanged);
}

void ARKitFaceesController::OnDestroy() {
    if (manager_) manager_->facesChanged.Remove(this, &ARKitFaceesController::FacesChanged);
}

void ARKitFaceesController::FacesChanged(const platform::ar::ARFacesChangedEventArgs& args) {
    facesUpdatedThisFrame.fill(false);
    for (size_t i = 0; i < args.updated.size(); ++i) {
        const platform::ar::ARFace* face = args.updated[i];
        if (!face || face->trackingState != platform::ar::TrackingState::Tracking) continue;
        OnFaceUpdated->Raise(*face, static_cast<int>(i));
        if (i < facesUpdatedThisFrame.size()) facesUpdatedThisFrame[i] = true;
    }
    // With two updated faces of which only the first is tracking, slot 0 gets an update and slots
    // 1 to 9 a removal. Removals repeat on each batch, so listeners must accept them for empty
    // slots.
    for (int slot = 0; slot < SlotCount; ++slot)
        if (!facesUpdatedThisFrame[static_cast<size_t>(slot)]) OnFaceRemoved->Raise(slot);
}

namespace {
engine::PerRun<std::vector<float>> coefficients;

bool ParseFloat(const std::string& text, float& out) {
    float v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text must be a number: "1.5" is taken, while "1.5x", "-" and empty text leave out
    // at its old value during typing.
    if (ec != std::errc() || p != text.data() + text.size() || text.empty()) return false;
    out = v;
    return true;
}
}  // namespace

std::vector<float>& BSCoeficientController::Coeficients() {
    auto& c = coefficients.get();
    if (c.empty()) c.assign(CoefficientCount, 0);
    return c;
}

void BSCoeficientController::Awake() {
    BSvalueChanged.Create();
    auto& values = Coeficients();
    for (size_t i = 0; i < coeficientSliders.size() && i < values.size(); ++i) {
        engine::InputField* field = coeficientSliders[i].get();
        if (!field) continue;
        ParseFloat(field->text(), values[i]);
        field->onValueChanged.Add(
            [i](const std::string& text) {
                auto& v = Coeficients();
                if (i < v.size()) ParseFloat(text, v[i]);
            },
            this);
    }
}

}  // namespace FaceTracker
