#pragma once
// One selectable content item of the camera screen. Lists, tiles and events share records by
// reference through RecordingContentPtr.

#include <memory>
#include <string>
#include <vector>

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
    // The service's id in decimal, or a filter's or built-in AR object's unique name.
    std::string id;
    RecordingContentType contentType = RecordingContentType::None;
    engine::Ref<engine::Sprite> previewImage;
    engine::Ref<engine::Texture2D> previewTexture;
    std::string additionalText;  // caption under the tile
    double lastUseTimestamp = 0;  // milliseconds since the last-use epoch; 0 when unknown
    bool isDefault = false;       // a mask of the built-in catalogue
};

using RecordingContentPtr = std::shared_ptr<RecordingContent>;
using RecordingContentList = std::vector<RecordingContentPtr>;
