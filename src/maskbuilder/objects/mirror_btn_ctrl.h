#pragma once
// An in-scene button of the object editor (on "MBHandles"): each frame it turns its face to `cam`.
// The editor's RaycastForMirrorButtons reads its type: Remove takes the mirrored copy away, Mirror
// makes it.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"

namespace MaskBuilder {

class MirrorBtnCtrl : public engine::Component {
public:
    enum class MirrorBtnType { Mirror = 0, Remove = 1 };

    engine::Ref<engine::Camera> cam;
    MirrorBtnType type = MirrorBtnType::Mirror;

    MirrorBtnType GetBtnType() const { return type; }

    // Looks at the camera, then turns 90 degrees about its own x axis: its face (local up) points
    // at the camera.
    void Update() override;
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<MirrorBtnCtrl>(); }
    void Remap(const engine::CloneMap& map) override;
    std::string typeName() const override { return "MirrorBtnCtrl"; }
};

}  // namespace MaskBuilder
