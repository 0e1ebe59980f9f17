#pragma once
// Gives a filter another material for photos: the shutter's before-photo event switches the
// filter's pass to targetMat, and the next frame, once the photo is rendered, back to filerMat.

#include "engine/core/clone_map.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/gfx/material.h"

class FilterController;

class FIlterOnPhotoMatSwitcher : public engine::Component {
public:
    engine::Ref<engine::Material> targetMat;
    engine::Ref<FilterController> filterController;

    void OnEnable() override;
    void OnDisable() override;
    void BeforePhotoTaken();

    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<FIlterOnPhotoMatSwitcher>(); }
    void Remap(const engine::CloneMap& map) override { map.Remap(filterController); }
    std::string typeName() const override { return "FIlterOnPhotoMatSwitcher"; }

private:
    engine::Routine SwitchBackAfterPhoto();
    void SwitchBack();
    bool switched_ = false;
};
