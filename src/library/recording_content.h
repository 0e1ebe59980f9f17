#pragma once
// One selectable content item of the camera screen.

#include <cstdint>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

enum class RecordingContentType {
    None = 0,
    Mask = 1,
    Filter = 2,
    Object = 3,
    AvatarBody = 4,
    AvatarHead = 5,
    AvatarAnimation = 6,
    AvatarHair = 7,
};

struct RecordingContent {
    std::string id;  // the item's service id in decimal
    RecordingContentType contentType = RecordingContentType::None;
    engine::Ref<engine::Sprite> previewImage;
    engine::Ref<engine::Texture2D> previewTexture;
    std::string caption;
    int64_t lastUseTime = 0;
    bool isDefault = false;
};
