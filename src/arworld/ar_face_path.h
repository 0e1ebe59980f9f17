#pragma once
// The dormant AR face path: face slots from the AR framework's face manager, the marker that lets
// a mask follow them, and the tuning panel's blend-shape coefficients.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/gui/input_field.h"
#include "platform/ar/ar_face_manager.h"

namespace FaceTracker {

// A mask follows AR faces only while it holds one; nothing in the application makes one.
class ARKitFaceSubsystem {};

class ARKitFaceesController : public engine::Component {
public:
    static constexpr int SlotCount = 10;
    static constexpr int MaximumFaces = 3;
    std::array<bool, SlotCount> facesUpdatedThisFrame{};

    static inline engine::StaticEvent<const platform::ar::ARFace&, int> OnFaceUpdated{true};
    static inline engine::StaticEvent<int> OnFaceRemoved{true};

    void Awake() override;
    void OnDestroy() override;
    void FacesChanged(const platform::ar::ARFacesChangedEventArgs& args);

private:
    engine::Ref<platform::ar::ARFaceManager> manager_;
};

class BSCoeficientController : public engine::Component {
public:
    static constexpr int CoefficientCount = 36;
    // Class-wide for the run.
    static std::vector<float>& Coeficients();
    static inline engine::StaticEvent<int, float> BSvalueChanged;

    std::vector<engine::Ref<engine::InputField>> coeficientSliders;

    void Awake() override;
};

}  // namespace FaceTracker
