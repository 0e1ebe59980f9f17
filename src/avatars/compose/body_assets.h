#pragma once
// On a body holder: the meshes, materials, textures and clips its model's import made, destroyed
// with the holder wherever the avatar has gone (stage, placement).

#include <vector>

#include "engine/core/asset.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace Velmorant::Avatars {

class BodyAssets : public engine::Component {
public:
    std::vector<engine::Ref<engine::Asset>> assets;

    void OnDestroy() override {
        for (const auto& asset : assets)
            if (asset) engine::Object::Destroy(asset.get());
        assets.clear();
    }
    std::unique_ptr<engine::Component> Clone() const override { return CloneAs<BodyAssets>(); }
    std::string typeName() const override { return "BodyAssets"; }
};

}  // namespace Velmorant::Avatars
