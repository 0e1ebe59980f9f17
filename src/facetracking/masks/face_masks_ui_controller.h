#pragma once
// The mask panel's delete button: shown for a painted user mask, it deletes that mask.

#include "engine/core/component.h"
#include "engine/gui/selectable.h"
#include "facetracking/catalogue/mask_data.h"

namespace FaceTracker {

class FaceMasksUIController : public engine::Component {
public:
    engine::Ref<engine::Button> deleteBtn;
    engine::Ref<engine::Button> cancelBtn;  // not read
    MaskData currMask;

    void OnEnable() override;
    void OnDisable() override;
    void MaskSelected(const MaskData& record);
    void DeleteMask();
    void hideDelB();

private:
    bool wired_ = false;
};

}  // namespace FaceTracker
