#include "arworld/close_far_ctrl.h"

#include "backend/sticker_loading_tool.h"
#include "engine/core/clone_map.h"
#include "engine/core/transform.h"

void closeFarCtrl::Update() {
    FollowBox();
    if (!camera || !plane) return;
    if (engine::Vector3::Distance(transform().position(), camera->transform().position()) <= kNearest) return;
    const float w = StickerLoadingTool::ToScreenSpace(plane->bounds(), *camera);
    if (w <= 0) return;
    // The width is measured in the camera's pixels, which is the screen it draws.
    const float target = static_cast<float>(camera->pixelWidth() / 10);
    transform().SetLocalScale(transform().localScale() * (target / w));
}

void closeFarCtrl::Remap(const engine::CloneMap& map) {
    RemapHandle(map);
    map.Remap(camera);
}
