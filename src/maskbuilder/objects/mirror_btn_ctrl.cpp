/*
 * While a camera is set, LookAt first gives the button a fresh rotation each update, so the
 * quarter turn after it does not accumulate.
 */
#include "maskbuilder/objects/mirror_btn_ctrl.h"

#include "engine/core/clone_map.h"
#include "engine/core/transform.h"

namespace MaskBuilder {

void MirrorBtnCtrl::Update() {
    engine::Camera* camera = cam.get();
    if (!camera) return;
    engine::Transform& t = transform();
    t.LookAt(camera->transform().position(), engine::Vector3::up);
    t.Rotate({90, 0, 0});
}

void MirrorBtnCtrl::Remap(const engine::CloneMap& map) { map.Remap(cam); }

}  // namespace MaskBuilder
