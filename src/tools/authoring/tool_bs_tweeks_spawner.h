#pragma once
// Slider rows for the AR face coefficients, one group at a time: face ("cheec", "nose"), mouth
// ("mouth", "jaw", "tongue") or eyes ("eye", "brow"), matched case-sensitively in the names.

#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"
#include "engine/gui/selectable.h"
#include "platform/ar/ar_face_coefficients.h"

class TOOL__BSTweeksSpawner : public engine::Component {
public:
    engine::Ref<engine::GameObject> rowTemplate;  // holds a TOOL_BSTweeker
    engine::Ref<engine::Transform> container;
    engine::Ref<engine::Button> FaceMode, MouthMode, EyesMode, ShowTweeksBtn;
    engine::Ref<engine::GameObject> TweaksHolder;
    engine::Ref<platform::ar::ARFaceCoefficients> visualiser;  // set at run time

    // Keeps the visualiser and shows the mouth group.
    void Initialize(platform::ar::ARFaceCoefficients* coefficients);
    void ShowFaceGroup();
    void ShowMouthGroup();
    void ShowEyesGroup();
    void ToggleTweaks();

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "TOOL__BSTweeksSpawner"; }

private:
    void BuildGroup(const std::vector<const char*>& texts);
};
