#pragma once
// One anchor point of the builder's head: a vertex anchor (vertex ids set, extra ids -1) or an
// extra anchor (extra ids set, vertex ids -1). Its marker shows and hides with the host's
// visibility event; the host's pickability event can only switch its collider off.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/gfx/renderer.h"
#include "engine/physics/collider.h"

namespace MaskBuilder {

class anchorPoint : public engine::Component {
public:
    engine::Ref<engine::Renderer> mr;
    engine::Ref<engine::Collider> collider;

    void Initialize(int id, int mirroredId);
    void InitializeExtra(int extraId, int mirroredExtraId);
    int GetID() const { return id_; }
    int GetExtraID() const { return extraId_; }
    int GetMirroredID() const { return mirroredId_; }
    int GetMorroredExtraID() const { return mirroredExtraId_; }
    // The id a layer stores: the vertex id, else the extra id.
    int EffectiveID() const { return id_ >= 0 ? id_ : extraId_; }
    int EffectiveMirroredID() const { return mirroredId_ >= 0 ? mirroredId_ : mirroredExtraId_; }

    void ToggleVisibility(bool visible);
    void ToggleAnchorPoint(bool active);

    void Start() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override { return CloneAs<anchorPoint>(); }
    std::string typeName() const override { return "anchorPoint"; }

private:
    int id_ = -1, extraId_ = -1, mirroredId_ = -1, mirroredExtraId_ = -1;
};

}  // namespace MaskBuilder
