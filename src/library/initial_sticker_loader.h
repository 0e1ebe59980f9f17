#pragma once
// Runs once when the camera scene starts: gives the content shipped as defaults its folders in the
// local content store and a seed last-use key (100 + position for models, bodies, heads and
// animations, 1000 - position for catalogue masks), then initialises the recently-used store.

#include <cstdint>
#include <vector>

#include "backend/records/content_records.h"
#include "engine/core/component.h"

class ObjectController;

class InitialStickerLoader : public engine::Component {
public:
    std::vector<Backend::Object3d::Object3d> stickerIds;  // only the ids are read
    std::vector<int64_t> defaultBodiesIDs;
    std::vector<int64_t> defaultHeadsIDs;
    std::vector<int64_t> defaultAnimationsIDs;
    engine::Ref<ObjectController> oController;

    void Start() override;
    std::string typeName() const override { return "InitialStickerLoader"; }
};
